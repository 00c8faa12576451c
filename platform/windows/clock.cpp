// platform/windows/clock.cpp: the millisecond clock, counted from system start.
//
// GetTickCount moves in steps of 10 to 16 milliseconds on Windows, too coarse
// for a clock of a few tens of milliseconds; the performance counter is exact
// to far less than a millisecond.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"

std::int32_t now_ms() {
    static LARGE_INTEGER frequency;  // counts per second; 0 until first asked
    if (frequency.QuadPart == 0 && !QueryPerformanceFrequency(&frequency)) frequency.QuadPart = -1;
    LARGE_INTEGER count;
    if (frequency.QuadPart <= 0 || !QueryPerformanceCounter(&count)) {
        // GetTickCount wraps after 49.7 days; the search only ever compares
        // differences of two readings, and those survive the wrap in 32-bit arithmetic.
        return static_cast<std::int32_t>(GetTickCount());
    }
    // Whole seconds and the rest apart, so that the product cannot overflow.
    const std::uint64_t f = static_cast<std::uint64_t>(frequency.QuadPart);
    const std::uint64_t c = static_cast<std::uint64_t>(count.QuadPart);
    const std::uint64_t ms = c / f * 1000u + c % f * 1000u / f;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}
