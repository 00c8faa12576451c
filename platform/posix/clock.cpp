// platform/posix/clock.cpp: the millisecond clock from the time of day.
#include <sys/time.h>

#include "platform/platform.h"

std::int32_t now_ms() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    // Wraps; the search only ever compares differences of two readings.
    const std::uint64_t ms = static_cast<std::uint64_t>(tv.tv_sec) * 1000u + static_cast<std::uint64_t>(tv.tv_usec) / 1000u;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}
