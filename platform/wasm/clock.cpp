// platform/wasm/clock.cpp: the millisecond clock of the browser (or of node).
#include <emscripten.h>

#include "platform/platform.h"

std::int32_t now_ms() {
    // emscripten_get_now is performance.now(): milliseconds since the page or
    // worker started, as a double. Wraps like the other clocks; the search only
    // ever compares differences of two readings.
    const double ms = emscripten_get_now();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms)));
}
