// search/hash_table.cpp: the transposition table, and the memory of the evaluation cache.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "platform/platform.h"
#include "search/search.h"

HashEntry* hash_table = nullptr;
EvalCacheEntry* eval_cache = nullptr;
ShortMove hash_move;
std::int32_t hash_probes, hash_hits;

void allocate_hash_tables() {
    hash_table = static_cast<HashEntry*>(platform_table_alloc(sizeof(HashEntry) * HASH_ENTRIES));
    eval_cache = static_cast<EvalCacheEntry*>(platform_table_alloc(sizeof(EvalCacheEntry) * EVAL_CACHE_ENTRIES));
    if (hash_table == nullptr || eval_cache == nullptr) {
        std::printf("Sin memoria suficiente para las hash.\n");
        std::fflush(stdout);
        std::exit(1);
    }
}

void clear_hash_tables() {
    if (hash_table) std::memset(hash_table, 0, sizeof(HashEntry) * HASH_ENTRIES);
    if (eval_cache) std::memset(eval_cache, 0, sizeof(EvalCacheEntry) * EVAL_CACHE_ENTRIES);
}

void free_hash_tables() {
    platform_table_free(hash_table);
    platform_table_free(eval_cache);
    hash_table = nullptr;
    eval_cache = nullptr;
}

// One slot per key: the low 20 bits of the key pick it.
static HashEntry& hash_slot() { return hash_table[pos.hash_key & (HASH_ENTRIES - 1)]; }

// Scores beyond this magnitude are mates; they travel through the table as the
// distance from the node that stored them, not from the root.
constexpr std::int32_t HASH_MATE_THRESHOLD = 31901;
// Bounds are clamped inside the mate range instead of being ply-adjusted, so a
// stored bound never reads back as a mate at some other distance.
constexpr std::int32_t HASH_BOUND_CLAMP = 31744;
static_assert(HASH_BOUND_CLAMP < HASH_MATE_THRESHOLD);

std::int32_t probe_hash(std::int32_t& bound, std::int32_t, std::int32_t, std::int32_t depth) {
    bound = BOUND_NONE;
    hash_move = ShortMove{};
    count_one(hash_probes);
    const HashEntry& entry = hash_slot();
    if (entry.key != pos.hash_key) return 0;
    // The move is worth trying first even when the entry is too shallow to trust.
    hash_move.from = entry.best_move.from;
    hash_move.to = entry.best_move.to;
    if (entry.depth < depth) return 0;
    count_one(hash_hits);
    bound = entry.bound;
    const std::int32_t score = entry.score;
    if (score >= HASH_MATE_THRESHOLD) return score - pos.ply;
    if (score <= -HASH_MATE_THRESHOLD) return score + pos.ply;
    return score;
}

void store_hash(std::int32_t score, std::int32_t alpha, std::int32_t beta, std::int32_t depth,
                const ShortMove& best_move) {
    HashEntry& entry = hash_slot();
    // Equal or deeper results replace whatever the slot holds. An empty slot has
    // depth 0, so a result of negative depth never fills one.
    if (entry.depth > depth) return;
    std::int32_t bound;
    if (score <= alpha) {
        bound = BOUND_UPPER;
        if (score < -HASH_BOUND_CLAMP) score = -HASH_BOUND_CLAMP;
    } else if (score < beta) {
        bound = BOUND_EXACT;
        if (score >= HASH_MATE_THRESHOLD)
            score += pos.ply;
        else if (score <= -HASH_MATE_THRESHOLD)
            score -= pos.ply;
    } else {
        bound = BOUND_LOWER;
        if (score > HASH_BOUND_CLAMP) score = HASH_BOUND_CLAMP;
    }
    entry.key = pos.hash_key;
    entry.bound = bound;
    entry.depth = depth;
    entry.score = score;
    entry.best_move = ShortMove{};
    entry.best_move.from = best_move.from;
    entry.best_move.to = best_move.to;
}
