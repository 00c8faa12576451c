// position/keys.cpp: Zobrist keys of positions.
//
// The key tables come from an additive lagged-Fibonacci generator (lags 24 and
// 55) that starts from a fixed table and is never reseeded, so every run draws
// the same sequence of key sets, and each new_game draws the next set.
#include <cstdint>

#include "position/position.h"

std::array<std::array<std::uint64_t, 100>, 14> piece_square_key;
std::uint64_t side_key;
std::array<std::uint64_t, 100> ep_key;

namespace {

// clang-format off
constexpr std::array<std::uint32_t, 55> RANDOM_INIT = {
    1410651636, 3012776752, 3497475623, 2892145026, 1571949714,
    3253082284, 3489895018,  387949491, 2597396737, 1981903553,
    3160251843,  129444464, 1851443344, 4156445905,  224604922,
    1455067070, 3953493484, 1460937157, 2528362617,  317430674,
    3229354360,  117491133,  832845075, 1961600170, 1321557429,
     747750121,  545747446,  810476036,  503334515, 4088144633,
    2824216555, 3738252341, 3493754131, 3672533954,   29494241,
    1180928407, 4213624418,   33062851, 3221315737, 1145213552,
    2957984897, 4078668503, 2262661702,   65478801, 2527208841,
    1960622036,  315685891, 1196037864,  804614524, 1421733266,
    2017105031, 3882325900,  810735053,  384606609, 2393861397,
};
// clang-format on

std::array<std::uint32_t, 55> random_table;
int random_j = -1, random_k = -1;  // -1: the generator has not been started

std::uint64_t random64() {
    const std::uint64_t low = random32();
    const std::uint64_t high = random32();
    return low | (high << 32);
}

}  // namespace

std::uint32_t random32() {
    if (random_j < 0) {
        random_table = RANDOM_INIT;
        random_j = 54;
        random_k = 23;
    }
    random_table[random_j] += random_table[random_k];  // modulo 2^32
    const std::uint32_t result = random_table[random_j];
    random_j = random_j == 0 ? 54 : random_j - 1;
    random_k = random_k == 0 ? 54 : random_k - 1;
    return result;
}

void restart_key_sequence() { random_j = random_k = -1; }

void init_hash_keys() {
    for (auto& row : piece_square_key) {
        for (int cell = 0; cell <= 98; ++cell) row[cell] = random64();
        row[99] = 0;
    }
    side_key = random64();
    for (int cell = 0; cell <= 98; ++cell) ep_key[cell] = random64();
    ep_key[0] = ep_key[99] = 0;  // drawn all the same, so the keys after it stay as they were
    pos.hash_key = 0;
}

std::uint64_t board_key() {
    std::uint64_t key = 0;
    for (int cell = 21; cell <= 98; ++cell) {
        const int piece = pos.board[cell];
        if (piece != EMPTY && piece != OFF_BOARD) key ^= piece_square_key[key_row(piece)][cell];
    }
    if (pos.side_to_move == WHITE) key ^= side_key;
    if (pos.ep_square != 0) key ^= ep_key[pos.ep_square];
    return key;
}

void compute_hash_key() {
    pos.hash_key = board_key();
    pos.white_men = pos.black_men = 0;
    for (int cell = 21; cell <= 98; ++cell) {
        const int piece = pos.board[cell];
        if (piece == EMPTY || piece == OFF_BOARD) continue;
        (piece > 0 ? pos.white_men : pos.black_men) |= cell_bit(cell);
    }
}
