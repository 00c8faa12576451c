// tests/fuzz/console_fuzz.cpp: the console command loop fed an arbitrary command
// stream. Every line goes through console_command, as console_loop hands it on;
// the position must be sound after each one.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frontend/frontend.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_start();
    // Three empty lines at the end: N reads at most two lines of its own, so the
    // input never ends inside it (the real program would exit there).
    fuzz_begin_input(data, size, "\n\n\n");
    char line[CONSOLE_LINE_SIZE];
    while (input_read_line(line, CONSOLE_LINE_SIZE)) {
        fuzz_upper_case(line);
        // TEST searches 23 positions for a minute each, whatever the depth cap.
        if (std::strcmp(line, "TEST") == 0) continue;
        // XBOARD hands the rest of the input to the xboard loop for good.
        if (std::strcmp(line, "XBOARD") == 0) {
            xboard_mode = 1;
            fuzz_xboard_session();
            break;
        }
        // And UCI to the UCI loop.
        if (std::strcmp(line, "UCI") == 0) {
            fuzz_uci_session();
            break;
        }
        fuzz_keep_search_tiny();
        if (console_command(line)) break;  // Q, QUIT or EXIT
        fuzz_check(line);
    }
    fuzz_check("end of input");
    return 0;
}
