// frontend/main.cpp: program start. Command-line arguments are ignored.
#include <cstdio>

#include "frontend/frontend.h"
#include "platform/platform.h"
#include "position/position.h"

int main() {
    platform_start_output();
    new_game();
    std::printf("\n   Tavrena II version 1.30 RX, febrero 2013");
    print_board();
    console_loop();
}
