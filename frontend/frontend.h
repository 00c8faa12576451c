// frontend/frontend.h: games, the console command loop, the xboard loop and the
// test suite. The front ends read standard input through platform/input_buffer.h
// and write in the protocol of position/protocol.h; both come with this header.
#pragma once
#include <cstdint>

#include "platform/input_buffer.h"
#include "position/protocol.h"

// Modes (xboard_mode: position/protocol.h).
extern std::int32_t force_mode;   // 1: moves are only played, the engine does not answer
constexpr std::int32_t NEITHER_SIDE = 2;
extern std::int32_t engine_side;  // WHITE, BLACK or NEITHER_SIDE (xboard)

// Games (game.cpp): the position together with every layer's game-level state.
// The starting position with every game-level setting back at its default.
// The first call also creates the hash tables (the program exits with status 1
// when it cannot). Draws new keys and clears both hash tables.
void new_game();
// A position from FEN text. Keeps the time settings, force mode and the engine's
// side. An illegal position prints "tellusererror Illegal position" and leaves
// the starting position set up instead.
void load_fen(const char* fen);
// The same, but a position the engine cannot play from is refused: false, with
// nothing printed and the game left as it was.
bool try_load_fen(const char* fen);

// Console (console.cpp). console_loop never returns: every way out ends the program.
[[noreturn]] void console_loop();
constexpr int CONSOLE_LINE_SIZE = 80;  // a console command line, with its NUL
// Acts on one console line, already upper-cased, as console_loop does after its
// prompt. Returns 1 when the program is to end (Q, QUIT, EXIT, or XBOARD once the
// xboard loop has returned at end of input), else 0. N reads its own lines.
int console_command(char* line);
void print_help();
void set_level();
[[noreturn]] void exit_program(int status);  // frees the hash tables, flushes, exits

// xboard protocol (xboard.cpp). Returns at end of input; quit exits with status 0.
void xboard_loop();
// Entering the protocol: xboard_mode = 1, force_mode = 0, the clock settings of
// level, time and otim back to none. xboard_loop starts with it.
void xboard_begin();
// Acts on one command line (its line end may be there or not). It may change the
// game and the settings, print, and search; quit ends the program with status 0.
// The text of line may be changed.
void xboard_command(char* line);

// UCI protocol (uci.cpp). Returns at end of input; quit exits with status 0.
void uci_loop();
// Entering the protocol: uci_mode = 1, a new game, the id, the options and uciok.
void uci_begin();
// Acts on one command line, as uci_loop does; it may search and print, and quit
// ends the program with status 0. The text of line may be changed.
void uci_command(char* line);
constexpr int UCI_LINE_SIZE = 16384;  // a command line with its NUL: room for a position of 3000 moves

// The 23 built-in test positions (test_positions.cpp).
void run_test_positions();
