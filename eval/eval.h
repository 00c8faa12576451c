// eval/eval.h: the static score of the position.
#pragma once
#include <array>
#include <cstdint>

#include "position/position.h"

// Score of pos in centipawns from the side to move's view. alpha and beta are
// the caller's window; they only allow an early (lazy) answer far outside it.
// Reads the position, never changes it.
std::int32_t evaluate(std::int32_t alpha, std::int32_t beta);

// The trained network (network.cpp): a second evaluation that the strongest
// level of play switches on in place of the terms from step 7 on (the cheap
// cases before it stay). Off by default. Its score is the mover's view, in
// centipawns. Whoever switches it empties the evaluation cache.
extern bool network_on;
std::int32_t network_score();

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
