// tests/fuzz/xboard_fuzz.cpp: the xboard loop fed an arbitrary command stream,
// line by line through xboard_command as xboard_loop reads it; the position must
// be sound after each line.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_start();
    fuzz_begin_input(data, size, "");
    fuzz_xboard_session();
    return 0;
}
