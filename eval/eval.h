// eval/eval.h: the static score of the position.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "position/position.h"

// Score of pos in centipawns from the side to move's view. alpha and beta are
// the caller's window; they only allow an early (lazy) answer far outside it.
// Reads the position, never changes it.
std::int32_t evaluate(std::int32_t alpha, std::int32_t beta);

// The trained network (network.cpp): a second evaluation in place of the terms
// from step 7 of evaluate on (the cheap cases before it stay). Its score is the
// mover's view, in centipawns.
// network_on: the evaluation in use is the network's. The search sets it for
// each search (search/strength.cpp): the strongest levels of play, or the
// user's network_chosen at full strength and in analysis. Its scores never go
// into the evaluation cache.
extern bool network_on;
extern bool network_chosen;  // the user's switch (UseNetwork, --network); off by default
// Reads a network file (the README describes the format) and makes it the one
// in use; nullptr or "" is the network built into the program. On failure
// error gets one line saying why (no line end) and the network in use stays.
bool network_load_file(const char* path, char* error, int error_size);
// The same from bytes in memory.
bool network_read(const std::uint8_t* bytes, std::size_t size, char* error, int error_size);
// The file of the network in use; "" for the built-in one.
const char* network_file_name();
// One line on the network in use: its file, its shape and the instruction set.
void network_describe(char* text, int size);
// The network's score of pos, from accumulators brought up to date along the
// line (the built-in network is read at the first call when none was).
std::int32_t network_score();
// The same summed afresh from the board, changing no accumulator.
std::int32_t network_score_from_scratch();
// nullptr when the accumulators of the current position, brought up to date,
// equal those summed afresh in plain code; else the view that differs.
const char* network_accumulator_fault();
// The instruction set of the network's arithmetic (eval/network_kernels.h):
// the best the processor has, or the one named by the environment variable
// TAVRENA_SIMD (plain, sse2, avx2, simd128) when it has that one; -1 until
// the first network is read.
extern int network_simd;
int network_best_simd();
void network_use_simd(int simd);  // one the processor has; plain code otherwise
const char* network_simd_name(int simd);

// Statistics, reset by think.
extern std::int32_t eval_cache_hits, lazy_exits, full_evaluations;

// The evaluation cache. Its memory is created, cleared and released with the
// transposition table.
struct EvalCacheEntry {
    std::uint32_t key_low, key_high;  // hash_key of the stored position
    std::int32_t score;               // from the view of side
    std::int32_t side;                // side to move of the stored position; 0 in an empty slot
};
static_assert(sizeof(EvalCacheEntry) == 16);
constexpr std::uint32_t EVAL_CACHE_ENTRIES = 1u << 18;
constexpr std::int32_t EVAL_EMPTY = -32000;
extern EvalCacheEntry* eval_cache;
// Starts loading the cache slot of the current position (see hash_prefetch).
inline void eval_cache_prefetch() {
    __builtin_prefetch(&eval_cache[static_cast<std::uint32_t>(pos.hash_key) & (EVAL_CACHE_ENTRIES - 1)]);
}

// Per-cell tables, also read by the search.
constexpr std::array<std::int32_t, 120> make_file_of() {
    std::array<std::int32_t, 120> t{};
    for (int cell = 20; cell < 100; ++cell) t[cell] = cell % 10;  // 0 and 9 on the border columns
    return t;
}
constexpr std::array<std::int32_t, 120> make_rank_of() {
    std::array<std::int32_t, 120> t{};
    for (int cell = 21; cell <= 98; ++cell)
        if (!is_border_cell(cell)) t[cell] = cell / 10 - 1;
    return t;
}
constexpr std::array<std::int32_t, 120> FILE_OF = make_file_of();  // 1..8, 0 and 9 at the sides
constexpr std::array<std::int32_t, 120> RANK_OF = make_rank_of();  // 1..8, 0 on the border

// clang-format off
constexpr std::array<std::int32_t, 64> CENTER_BONUS_DIAGRAM = {
    0, 0, 0, 0, 0, 0, 0, 0,   // 8
    0, 0, 0, 0, 0, 0, 0, 0,   // 7
    0, 0, 2, 2, 2, 2, 0, 0,   // 6
    0, 0, 2, 4, 4, 2, 0, 0,   // 5
    0, 0, 2, 4, 4, 2, 0, 0,   // 4
    0, 0, 2, 2, 2, 2, 0, 0,   // 3
    0, 0, 0, 0, 0, 0, 0, 0,   // 2
    0, 0, 0, 0, 0, 0, 0, 0,   // 1
};  // a  b  c  d  e  f  g  h
// clang-format on
// Summed over the empty squares a piece reaches; 0 on border cells.
constexpr std::array<std::int32_t, 120> CENTER_BONUS = cells_from_diagram(CENTER_BONUS_DIAGRAM, WHITE);
