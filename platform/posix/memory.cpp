// platform/posix/memory.cpp: memory for the hash tables.
//
// Linux backs a block with 2 MiB pages when asked (transparent huge pages in
// "madvise" mode): the tables are probed at random, and with small pages nearly
// every probe also misses the address translation cache.
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "platform/platform.h"

namespace {
constexpr std::size_t LARGE_PAGE = std::size_t{1} << 21;
}

void* platform_table_alloc(std::size_t size) {
    if (size < LARGE_PAGE) return std::calloc(1, size);
    const std::size_t rounded = (size + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    void* block = std::aligned_alloc(LARGE_PAGE, rounded);
    if (block == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(block, rounded, MADV_HUGEPAGE);
#endif
    std::memset(block, 0, size);
    return block;
}

void platform_table_free(void* block) { std::free(block); }
