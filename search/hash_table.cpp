// search/hash_table.cpp: the transposition table, and the memory of the evaluation cache.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "platform/platform.h"
#include "search/search.h"

HashEntry* hash_table = nullptr;
std::uint64_t hash_entries = HASH_DEFAULT_ENTRIES;
EvalCacheEntry* eval_cache = nullptr;
std::int32_t hash_probes, hash_hits;

// A zeroed table of count slots, or nullptr when the memory cannot be had (or
// cannot even be addressed, as 32 GiB cannot by a 32-bit program).
static HashEntry* new_hash_table(std::uint64_t count) {
    if (count > SIZE_MAX / sizeof(HashEntry)) return nullptr;
    return static_cast<HashEntry*>(platform_table_alloc(static_cast<std::size_t>(count) * sizeof(HashEntry)));
}

void allocate_hash_tables() {
    if (hash_table == nullptr) hash_table = new_hash_table(hash_entries);
    if (eval_cache == nullptr)
        eval_cache = static_cast<EvalCacheEntry*>(platform_table_alloc(sizeof(EvalCacheEntry) * EVAL_CACHE_ENTRIES));
    if (hash_table == nullptr || eval_cache == nullptr) {
        std::printf("Sin memoria suficiente para las hash.\n");
        std::fflush(stdout);
        std::exit(1);
    }
}

bool set_hash_size_mib(std::int32_t mib) {
    if (mib < HASH_MIN_MIB) mib = HASH_MIN_MIB;
    if (mib > HASH_MAX_MIB) mib = HASH_MAX_MIB;
    const std::uint64_t fit = (static_cast<std::uint64_t>(mib) << 20) / sizeof(HashEntry);
    std::uint64_t count = 1;
    while (count * 2 <= fit) count *= 2;
    if (count == hash_entries && hash_table != nullptr) return true;
    HashEntry* table = new_hash_table(count);
    if (table == nullptr) return false;
    platform_table_free(hash_table);
    hash_table = table;
    hash_entries = count;
    return true;
}

void clear_hash_tables() {
    if (hash_table) std::memset(hash_table, 0, static_cast<std::size_t>(sizeof(HashEntry) * hash_entries));
    if (eval_cache) std::memset(eval_cache, 0, sizeof(EvalCacheEntry) * EVAL_CACHE_ENTRIES);
    pv_store_clear();
}

void free_hash_tables() {
    platform_table_free(hash_table);
    platform_table_free(eval_cache);
    hash_table = nullptr;
    eval_cache = nullptr;
}

// One slot per key: the low bits of the key pick it (20 at the default size).
static HashEntry& hash_slot() { return hash_table[pos.hash_key & (hash_entries - 1)]; }

// Scores beyond this magnitude are mates; they travel through the table as the
// distance from the node that stored them, not from the root.
constexpr std::int32_t HASH_MATE_THRESHOLD = 31901;
// Bounds are clamped inside the mate range (HASH_BOUND_CLAMP) instead of being
// ply-adjusted.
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
