// frontend/main.cpp: program start. The command line is read before anything is
// allocated, so --help, --version and a mistaken option cost nothing.
#include <cstdio>

#include "frontend/frontend.h"
#include "platform/platform.h"
#include "position/position.h"

int main(int argc, char** argv) {
    platform_start_output();
    int status = read_command_line(argc, argv);
    if (status == COMMAND_LINE_RUN) status = apply_command_line();
    if (status != COMMAND_LINE_RUN) return status;
    if (command_line_bench != BENCH_NONE) {
        run_bench(command_line_bench);
        exit_program(0);
    }
    new_game();
    std::printf("\n   Tavrena II version 1.30 RX, febrero 2013");
    print_board();
    console_loop();
}
