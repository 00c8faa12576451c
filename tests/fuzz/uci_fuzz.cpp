// tests/fuzz/uci_fuzz.cpp: the UCI loop fed an arbitrary command stream, line by
// line through uci_command as uci_loop reads it; the position must be sound after
// each line. The searches' polls read the same input, so stop, isready and
// ponderhit reach running searches too.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_start();
    fuzz_begin_input(data, size, "");
    fuzz_uci_session();
    fuzz_check("end of input");
    return 0;
}
