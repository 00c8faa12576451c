// frontend/console.cpp: the program's own command loop for a person at a terminal.
// Prompts and messages are Spanish; the help text is English.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend.h"
#include "platform/platform.h"
#include "position/position.h"
#include "search/search.h"

std::int32_t force_mode = 0;
std::int32_t engine_side = BLACK;

namespace {

constexpr int LEVEL_LINE_SIZE = 20;  // the level prompts

// Prints the prompt, reads one line (end of input ends the program) and
// upper-cases it in place.
void read_line(const char* prompt, char* buf, int size) {
    std::printf("%s", prompt);
    std::fflush(stdout);
    if (!input_read_line(buf, size)) exit_program(1);
    for (char* c = buf; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
}

// Leading decimal digits (with an optional sign) as a number; 0 when there are
// none. Clamped so that later arithmetic on it cannot overflow.
int leading_number(const char* text) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    std::int64_t value = 0;  // not long: 32 bits on Windows, where value * 10 would overflow
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value < 1000000000) value = value * 10 + (*p - '0');
    if (value > 1000000000) value = 1000000000;
    return static_cast<int>(negative ? -value : value);
}

// The console's take-back: one ply, whenever one has been played. The board is
// drawn either way.
void take_back() {
    if (pos.history_count >= 1) {
        unmake_game_move();
        if (pos.ply < 0) pos.ply = 0;
    }
    print_board();
}

// C: the other side moves next, without a move being played. Not while the side
// to move is in check: the other side could then take the king, which no move
// generator or search is made for. Returns 0 when refused.
int change_side() {
    if (in_check(pos.side_to_move)) return 0;
    pos.side_to_move = pos.side_to_move == WHITE ? BLACK : WHITE;
    pos.ep_square = 0;
    compute_hash_key();
    return 1;
}

}  // namespace

[[noreturn]] void exit_program(int status) {
    std::fflush(stdout);
    free_hash_tables();
    std::exit(status);
}

void print_help() {
    static constexpr const char* HELP[] = {
        "                                                 ",
        " q, quit, exit    = exit program",
        " e2e4, e7e8q      = do a move",
        " new              = new game",
        " d                = print board",
        " auto             = auto-play 30 move",
        " test             = test diverse positions 60 s, ",
        " r                = undo a move",
        " c                = change color to play",
        " dos              = force",
        " go               = computer play",
        " n                = level (1=10s, 2=20s.. 13=ply",
        "                                                 ",
    };
    for (const char* line : HELP) std::printf("%s\n", line);
}

void set_level() {
    char line[LEVEL_LINE_SIZE];
    read_line(" Nivel: ", line, LEVEL_LINE_SIZE);
    const int level = leading_number(line);
    if (level == 13) {
        read_line(" Ply: ", line, LEVEL_LINE_SIZE);
        max_depth = leading_number(line);
        search_time_ms = NO_TIME_LIMIT_MS;
        return;
    }
    // Level n is n seconds a move; beyond the no-limit budget it means no limit.
    const long long ms = static_cast<long long>(level) * 1000;
    search_time_ms = static_cast<std::int32_t>(ms > NO_TIME_LIMIT_MS    ? NO_TIME_LIMIT_MS
                                               : ms < -NO_TIME_LIMIT_MS ? -NO_TIME_LIMIT_MS
                                                                        : ms);
    std::printf("Nivel= %d segundos\n", level);
}

int console_command(char* line) {
    if (std::strcmp(line, "XBOARD") == 0) {
        // End the prompt's line, so the interface reads the first feature line whole.
        std::printf("\n");
        xboard_mode = 1;
        xboard_loop();
        return 1;
    } else if (std::strcmp(line, "UCI") == 0) {
        std::printf("\n");  // the prompt's line ends, so "id name" starts one of its own
        uci_loop();
        return 1;
    } else if (std::strcmp(line, "Q") == 0 || std::strcmp(line, "QUIT") == 0 || std::strcmp(line, "EXIT") == 0) {
        return 1;
    } else if (std::strcmp(line, "HELP") == 0 || std::strcmp(line, "AYUDA") == 0) {
        print_help();
    } else if (std::strcmp(line, "TEST") == 0) {
        run_test_positions();
    } else if (std::strcmp(line, "NEW") == 0) {
        new_game();
    } else if (std::strcmp(line, "D") == 0) {
        print_board();
    } else if (std::strcmp(line, "R") == 0) {
        take_back();
    } else if (std::strcmp(line, "C") == 0) {
        if (!change_side()) std::printf("Jugada ilegal o Comando no reconocido\n");
    } else if (std::strcmp(line, "GO") == 0) {
        force_mode = 0;
        think();
    } else if (std::strcmp(line, "AUTO") == 0) {
        force_mode = 0;
        for (int i = 0; i < 30; ++i) think();
    } else if (std::strcmp(line, "DOS") == 0) {
        force_mode = force_mode == 0 ? 1 : 0;
        std::printf(force_mode ? " Jugador-Jugador SI" : " Jugador-Jugador NO");
    } else if (std::strcmp(line, "N") == 0) {
        set_level();
    } else if (parse_move(line)) {
        if (force_mode == 0) {
            print_board();
            think();
        }
    } else {
        std::printf("Jugada ilegal o Comando no reconocido\n");
    }
    return 0;
}

void console_loop() {
    char line[CONSOLE_LINE_SIZE];
    for (;;) {
        read_line("Su jugada: ", line, CONSOLE_LINE_SIZE);
        if (console_command(line)) exit_program(1);
    }
}
