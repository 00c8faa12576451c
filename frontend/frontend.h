// frontend/frontend.h: the command line, the console command loop, the xboard
// loop, the test suite, and the one reader of standard input that all of them and
// the search share.
#pragma once
#include <cstdint>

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

constexpr int COMMAND_LINE_RUN = -1;  // read_command_line: go on and start the program
// Reads the options argv[1] .. argv[argc - 1] into the settings above, after
// setting each to its default. Returns COMMAND_LINE_RUN when the program is to
// start; otherwise it has printed what was asked or what is wrong, and returns the
// exit status: 0 after --help or --version (usage or version on standard output),
// 2 after a mistake (one line naming it, then the hint, on standard error). The
// settings read so far are kept then; nothing else is touched. argv[0] names the
// program in its texts. The strings of argv must outlive the run.
int read_command_line(int argc, const char* const* argv);

// Modes.
extern std::int32_t xboard_mode;  // 1 once XBOARD has been read; never cleared
extern std::int32_t force_mode;   // 1: moves are only played, the engine does not answer
constexpr std::int32_t NEITHER_SIDE = 2;
extern std::int32_t engine_side;  // WHITE, BLACK or NEITHER_SIDE (xboard)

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
// Polled by time_to_stop in xboard mode before the deadline: looks at the input
// that has arrived and says whether it ends the running search.
bool xboard_input_stops_search();

// The 23 built-in test positions (test_positions.cpp).
void run_test_positions();

// ---------------------------------------------------------------------------
// Standard input (input.cpp). Every read of standard input goes through this one
// buffered reader, so input the search has looked at is never lost.
// ---------------------------------------------------------------------------
// Reads one line without its line end into buf (size bytes with the NUL),
// blocking until it is there. A longer line is truncated and the rest of it
// discarded. Returns false at end of input when nothing was read.
bool input_read_line(char* buf, int size);
// The same, but a line of size - 1 characters or more comes back in pieces, each
// read as a line of its own; the line end is kept when it fits (fgets-style).
bool input_read_piece(char* buf, int size);
// True when a whole line, or the end of input, is already in the buffer.
bool input_line_buffered();
// Takes in whatever standard input holds now, without blocking. True when
// anything arrived or the input ended.
bool input_fill_now();
// True once standard input has ended and nothing is left in the buffer.
bool input_ended();
// True once standard input has reported its end; lines may still wait in the buffer.
bool input_source_ended();
// True when the buffer is full: nothing more comes in until lines are read.
bool input_buffer_full();
// Looking at whole lines already taken in, without reading them (the xboard poll).
// Offsets count bytes from the next unread byte. input_peek_line copies the line
// that starts at offset, without its line end, into buf (truncated to size bytes
// with the NUL) and returns the offset of the line after it, or -1 when no whole
// line starts there (a last line without its end is whole once the input ended).
int input_peek_line(int offset, char* buf, int size);
// Takes the whole line that starts at offset out of the unread input; the lines
// before and after it keep their order.
void input_drop_line(int offset);
// Console key poll during a search: true when a key waits, which the next read
// still sees (already buffered input counts).
bool input_console_key_pending();
// Forgets every buffered byte and an end of input already seen, so reading starts
// afresh; for test drivers that feed one process many inputs.
void input_reset();
