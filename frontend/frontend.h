// frontend/frontend.h: the command line, games, the console command loop, the
// xboard loop and the test suite. The front ends read standard input through
// platform/input_buffer.h and write in the protocol of position/protocol.h; both
// come with this header.
#pragma once
#include <cstdint>

#include "platform/input_buffer.h"
#include "position/protocol.h"

// ---------------------------------------------------------------------------
// Command line (command_line.cpp). main reads it before anything is allocated;
// its settings hold for the whole run, in every mode the program enters.
// ---------------------------------------------------------------------------
// The name and version the program gives for itself (--version, the protocols).
constexpr const char ENGINE_NAME[] = "Tavrena II";
constexpr const char ENGINE_VERSION[] = "1.30";

constexpr std::int32_t BOOK_SEED_NONE = -1;  // no --book-seed given

// The settings. read_command_line writes them; the start-up reads them.
extern std::int32_t command_line_hash_mib;   // --hash: MiB of the transposition table, 1..32768
extern const char* command_line_book_file;   // --book: opening book file (Polyglot format); nullptr: none
extern std::int32_t command_line_book_seed;  // --book-seed: seed of the book's random choice; BOOK_SEED_NONE
constexpr std::int32_t ELO_NONE = -1;          // no --elo given: full strength
extern std::int32_t command_line_elo;        // --elo: the strength of play in Elo; ELO_NONE
extern std::int32_t command_line_elo_seed;   // --elo-seed: seed of the strength's choices; BOOK_SEED_NONE
extern std::int32_t command_line_network;    // --network: 1 evaluates with the network at full strength, else 0
extern const char* command_line_eval_file;   // --eval-file: the network file (implies --network); nullptr: built in
constexpr std::int32_t BENCH_NONE = -1;
extern std::int32_t command_line_bench;      // the operand "bench [DEPTH]": its depth; BENCH_NONE without it

constexpr int COMMAND_LINE_RUN = -1;  // read_command_line: go on and start the program
// Reads the options argv[1] .. argv[argc - 1] into the settings above, after
// setting each to its default. Returns COMMAND_LINE_RUN when the program is to
// start; otherwise it has printed what was asked or what is wrong, and returns the
// exit status: 0 after --help or --version (usage or version on standard output),
// 2 after a mistake (one line naming it, then the hint, on standard error). The
// settings read so far are kept then; nothing else is touched. argv[0] names the
// program in its texts. The strings of argv must outlive the run.
int read_command_line(int argc, const char* const* argv);
// Before the first new_game: gives the search what the settings ask for (the
// table size of --hash, the network of --eval-file). Returns COMMAND_LINE_RUN,
// or after a line on standard error 1 when the memory cannot be had (the exit
// status of the first game's lack of memory) or 2 when the network file cannot
// be used.
int apply_command_line();

// Modes (xboard_mode: position/protocol.h).
extern std::int32_t force_mode;   // 1: moves are only played, the engine does not answer
constexpr std::int32_t NEITHER_SIDE = 2;
extern std::int32_t engine_side;  // WHITE, BLACK or NEITHER_SIDE (xboard)

// Games (game.cpp): the position together with every layer's game-level state.
// The starting position with every game-level setting back at its default.
// The first call also creates the hash tables (the program exits with status 1
// when it cannot). Draws new keys and clears both hash tables, the principal
// variation and the hash move, so that nothing of the last game orders the
// first search of this one.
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
// Entering the protocol: uci_mode = 1, debug off, a new game, then the id, the
// options and uciok.
void uci_begin();
// Acts on one command line, as uci_loop does; it may search and print, and quit
// ends the program with status 0. The text of line may be changed.
void uci_command(char* line);
constexpr int UCI_LINE_SIZE = 16384;  // a command line with its NUL: room for a position of 3000 moves

// The bench (bench.cpp): a fixed list of positions, each searched to depth plies
// with fresh tables; prints the nodes of each, their total and the speed, the
// last line "N nodes M nps". Starts a new game first.
constexpr int BENCH_DEFAULT_DEPTH = 9;
void run_bench(int depth);

// The 23 built-in test positions (test_positions.cpp).
void run_test_positions();
