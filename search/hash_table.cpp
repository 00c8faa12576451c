// search/hash_table.cpp: the transposition table, and the memory of the evaluation cache.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "search/search.h"

HashEntry* hash_table = nullptr;
EvalCacheEntry* eval_cache = nullptr;
ShortMove hash_move;
std::int32_t hash_probes, hash_hits;

void allocate_hash_tables() {
    hash_table = static_cast<HashEntry*>(std::calloc(HASH_ENTRIES, sizeof(HashEntry)));
    eval_cache = static_cast<EvalCacheEntry*>(std::calloc(EVAL_CACHE_ENTRIES, sizeof(EvalCacheEntry)));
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
    std::free(hash_table);
    std::free(eval_cache);
    hash_table = nullptr;
    eval_cache = nullptr;
}

std::int32_t probe_hash(std::int32_t& bound, std::int32_t, std::int32_t, std::int32_t) {
    bound = BOUND_NONE;
    hash_move = ShortMove{};
    ++hash_probes;
    return 0;
}

void store_hash(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const ShortMove&) {}
