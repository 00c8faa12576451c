// platform/wasm/memory.cpp: memory for the hash tables, from the C heap, which
// grows the WebAssembly memory as needed. A 32-bit memory holds at most 2 GiB
// here (the link sets that limit); the build caps the Hash option at 1 GiB so
// that a request the browser can never meet is not offered at all.
#include <cstdlib>

#include "platform/platform.h"

void* platform_table_alloc(std::size_t size) { return std::calloc(1, size); }

void platform_table_free(void* block) { std::free(block); }
