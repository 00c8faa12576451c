// tests/fuzz/fen_fuzz.cpp: load_fen on arbitrary bytes. Whatever the text, the
// position it leaves must be sound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "position/position.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool started = false;
    if (!started) {
        fuzz_start();
        started = true;
    }
    std::vector<char> text(data, data + size);
    text.push_back('\0');  // the text ends at its first NUL, as a C string does
    load_fen(text.data());
    fuzz_check("load_fen");
    return 0;
}
