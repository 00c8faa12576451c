// tests/fuzz/fuzz_support.h: what the fuzz harnesses share. Standard input is served
// from memory (this file's platform_read_input and friends replace the POSIX ones),
// searches are kept tiny, and the position is checked after every step.
#pragma once
#include <cstddef>
#include <cstdint>

// At the first call of the process: the engine's output goes to /dev/null
// (unless TAVRENA_FUZZ_OUTPUT is set) and the hash tables are created; true
// then, false at every later call, which does nothing.
bool fuzz_start();

// Starts a fresh game and makes data, followed by tail, the whole of standard
// input: the buffered reader forgets what it held, and the bytes arrive one line
// per read, as a GUI writes them.
void fuzz_begin_input(const std::uint8_t* data, std::size_t size, const char* tail);

// Caps the depth of the next search at a ply or two, whatever the input set, so
// that one input runs in milliseconds. Short or negative budgets are kept: they
// are input worth trying.
void fuzz_keep_search_tiny();

// Aborts with the step and the field that disagrees with a recount from the
// board, when there is one.
void fuzz_check(const char* step);

// The xboard loop over the rest of the input, as xboard_loop runs it, checking
// the position after every line. quit is skipped: it would end the process.
void fuzz_xboard_session();

// The UCI loop over the rest of the input, from its entry on, as uci_loop runs
// it, checking the position after every line. Lines holding the word quit are
// left out: it would end the process.
void fuzz_uci_session();

// Upper-cases text in place, as the console's reader does.
void fuzz_upper_case(char* text);
