// platform/windows/clock.cpp: the millisecond clock, counted from system start.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"

std::int32_t now_ms() {
    // GetTickCount wraps after 49.7 days; the search only ever compares differences
    // of two readings, and those survive the wrap in 32-bit arithmetic.
    return static_cast<std::int32_t>(GetTickCount());
}
