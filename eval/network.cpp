// eval/network.cpp: a small trained network as a second evaluation, for the
// strongest levels of play. It sees the board from the side to move: 768
// inputs (own and enemy men of six kinds on 64 squares, the board turned for
// Black), a clipped hidden layer per view with shared weights, and one output
// over both views. Its weights come from tools/train_network.cpp; the whole
// sum is recomputed at each call, in integers.
#include "eval/eval.h"
#include "eval/network_weights.h"
#include "position/position.h"

bool network_on = false;

namespace {

// Adds the input rows of one colour's men to the two views' sums.
void add_men(std::uint64_t men, int own_view_base, int other_view_base, std::int16_t* own_view,
             std::int16_t* other_view) {
    for (; men != 0; men &= men - 1) {
        const int square = __builtin_ctzll(men);
        const int kind = (pos.board[CELL_OF_BIT[square]] < 0 ? -pos.board[CELL_OF_BIT[square]]
                                                             : pos.board[CELL_OF_BIT[square]]) - 1;
        const std::int16_t* a = &NETWORK_INPUT_WEIGHTS[(own_view_base + kind * 64 + square) * NETWORK_HIDDEN];
        const std::int16_t* b =
            &NETWORK_INPUT_WEIGHTS[(other_view_base + kind * 64 + (square ^ 56)) * NETWORK_HIDDEN];
        for (int j = 0; j < NETWORK_HIDDEN; ++j) own_view[j] = static_cast<std::int16_t>(own_view[j] + a[j]);
        for (int j = 0; j < NETWORK_HIDDEN; ++j) other_view[j] = static_cast<std::int16_t>(other_view[j] + b[j]);
    }
}

}  // namespace

std::int32_t network_score() {
    // white_view[j]: White's men as own, a1 = 0; black_view: the board turned.
    alignas(64) std::int16_t white_view[NETWORK_HIDDEN], black_view[NETWORK_HIDDEN];
    for (int j = 0; j < NETWORK_HIDDEN; ++j) white_view[j] = black_view[j] = NETWORK_HIDDEN_BIAS[j];
    add_men(pos.white_men, 0, 384, white_view, black_view);
    add_men(pos.black_men, 384, 0, white_view, black_view);
    const std::int16_t* mover = pos.side_to_move == WHITE ? white_view : black_view;
    const std::int16_t* other = pos.side_to_move == WHITE ? black_view : white_view;
    std::int32_t sum = NETWORK_OUTPUT_BIAS;
    for (int j = 0; j < NETWORK_HIDDEN; ++j) {
        const std::int32_t m = mover[j] < 0 ? 0 : (mover[j] > 255 ? 255 : mover[j]);
        const std::int32_t o = other[j] < 0 ? 0 : (other[j] > 255 ? 255 : other[j]);
        sum += m * NETWORK_OUTPUT_WEIGHTS[j] + o * NETWORK_OUTPUT_WEIGHTS[NETWORK_HIDDEN + j];
    }
    return static_cast<std::int32_t>(static_cast<std::int64_t>(sum) * NETWORK_SCALE / (255 * 64));
}
