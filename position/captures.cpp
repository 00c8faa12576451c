// position/captures.cpp: captures and queen promotions for the quiescence search.
//
// No quiet moves, no under-promotions, no en passant, no castling. Plain
// captures are scored by victim and attacker alone (most valuable victim,
// least valuable attacker), and the principal-variation move of the ply comes
// first. The direction orders here are this generator's own; they decide
// between equal scores.
#include <cassert>

#include "position/ordering_tables.h"
#include "position/position.h"
#include "position/rays.h"

namespace {

constexpr std::int32_t SCORE_PV_CAPTURE = 1880000;
constexpr std::int32_t QUIET_QUEEN_BONUS = 1850000;    // added to the quiet score of a push
constexpr std::int32_t CAPTURE_QUEEN_BONUS = 15000;    // added to the capture score

constexpr std::array<int, 8> KNIGHT_STEPS = {-21, -19, -12, -8, 8, 12, 19, 21};
constexpr std::array<int, 8> KING_STEPS = {1, -1, 9, -9, -10, 10, -11, 11};

int absolute(int piece) { return piece < 0 ? -piece : piece; }

bool holds_enemy(int code, int side) { return code != OFF_BOARD && code * side < 0; }

void add_capture(int from, int to) {
    if (move_count >= MOVE_STACK_SIZE) return;  // a full stack cuts the list short
    const int victim = absolute(pos.board[to]);
    const ShortMove& pv_move = pv[0][pos.ply];
    const int score = pv_move.from == from && pv_move.to == to
                          ? SCORE_PV_CAPTURE
                          : 16 * ORDER_VALUE[victim] - ORDER_VALUE[absolute(pos.board[from])];
    move_stack[move_count++] = move_record(from, to, victim, 0, 0, 0, score);
}

// A promotion to a queen through the generator's own helpers, with its bonus.
void add_queen_promotion(int from, int to) {
    const int at = move_count;
    const bool capture = pos.board[to] != EMPTY;
    if (capture)
        add_capture_move(from, to);
    else
        add_quiet_move(from, to);
    if (move_count == at) return;
    move_stack[at].promotion = QUEEN;
    move_stack[at].score += capture ? CAPTURE_QUEEN_BONUS : QUIET_QUEEN_BONUS;
}

// The squares a pawn of each side takes on from a cell: [0] Black's, [1] White's.
constexpr std::array<std::array<std::uint64_t, 120>, 2> PAWN_TAKES = {make_reach({-11, -9}, 2, false),
                                                                      make_reach({11, 9}, 2, false)};

void pawn_captures(int from, int side, std::uint64_t enemy) {
    const bool promotes = side == WHITE ? from > 80 : from < 39;
    if (!promotes && (PAWN_TAKES[side == WHITE][from] & enemy) == 0) return;
    if (promotes && pos.board[from + 10 * side] == EMPTY) add_queen_promotion(from, from + 10 * side);
    for (const int to : {from + 11 * side, from + 9 * side}) {
        if (!holds_enemy(pos.board[to], side)) continue;
        if (promotes)
            add_queen_promotion(from, to);
        else
            add_capture(from, to);
    }
}

template <std::size_t N>
void step_captures(int from, int side, const std::array<int, N>& steps) {
    for (const int step : steps)
        if (holds_enemy(pos.board[from + step], side)) add_capture(from, from + step);
}

// Along each step in turn, the first man met, when it is the enemy's.
template <int... STEPS>
void ray_captures(int from, int side, std::uint64_t occupied) {
    const auto along = [&](int to) {
        if (to != 0 && holds_enemy(pos.board[to], side)) add_capture(from, to);
    };
    (along(first_man_along<STEPS>(from, occupied)), ...);
}

}  // namespace

void generate_captures() {
    const int ply = pos.ply;
    assert(ply >= 0 && ply < MAX_PLY);
    if (ply < 0 || ply >= MAX_PLY) return;
    move_count = ply_start[ply];
    const int side = pos.side_to_move;
    const std::uint64_t enemy = men_of(-side), occupied = pos.white_men | pos.black_men;
    // White's men from a1 upwards, Black's from h8 downwards.
    for (std::uint64_t men = men_of(side); men != 0;) {
        const int from = side == WHITE ? lowest_cell(men) : highest_cell(men);
        men ^= cell_bit(from);
        const int code = pos.board[from] * side;
        if (code <= 0 || code > KING) continue;  // a board edited by hand
        // A piece with no enemy man within its reach has nothing to take.
        switch (code) {
            case PAWN: pawn_captures(from, side, enemy); break;
            case KNIGHT:
                if (KNIGHT_REACH[from] & enemy) step_captures(from, side, KNIGHT_STEPS);
                break;
            case BISHOP:
                if (DIAGONAL_LINES[from] & enemy) ray_captures<9, -9, -11, 11>(from, side, occupied);
                break;
            case ROOK:
                if (STRAIGHT_LINES[from] & enemy) ray_captures<1, -1, -10, 10>(from, side, occupied);
                break;
            case QUEEN:
                if ((DIAGONAL_LINES[from] | STRAIGHT_LINES[from]) & enemy)
                    ray_captures<1, -1, 9, -9, -10, 10, -11, 11>(from, side, occupied);
                break;
            case KING:
                if (KING_REACH[from] & enemy) step_captures(from, side, KING_STEPS);
                break;
        }
    }
    ply_start[ply + 1] = move_count;
    ++list_serial[ply];
}
