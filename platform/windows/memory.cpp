// platform/windows/memory.cpp: memory for the hash tables, from the C heap
// (large pages need a privilege a plain user does not hold).
#include <cstdlib>

#include "platform/platform.h"

void* platform_table_alloc(std::size_t size) { return std::calloc(1, size); }

void platform_table_free(void* block) { std::free(block); }
