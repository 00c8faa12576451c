// platform/platform.h: what the engine needs from the operating system. The build
// links exactly one implementation: platform/posix/, platform/windows/ or
// platform/wasm/ (the browser).
#pragma once
#include <cstddef>
#include <cstdint>

// The clock in milliseconds as a wrapping signed 32-bit value; only differences
// of two readings mean anything.
std::int32_t now_ms();

// xboard mode: true when standard input has bytes waiting; reads nothing.
bool platform_input_pending();

// Console mode, during a search: has the person at the console typed something?
// 0: nothing. 1: a key press is waiting and stays in the system's console buffer.
// 2: one character was read into *c; the caller must keep it for the next read.
int platform_console_key(char* c);

// Waits about ms milliseconds, less when standard input has something waiting
// (in the browser the page's messages have their turn meanwhile).
void platform_wait_ms(int ms);

// Reads at most size bytes of standard input into buf, blocking until at least
// one is there. Returns the count, 0 at end of input or on an error.
int platform_read_input(char* buf, int size);

// Once at program start, before anything is written. The texts are UTF-8 ("más"):
// on Windows, a console as standard output is switched to the UTF-8 output code
// page, which it keeps after the program ends; pipes and files get the bytes as
// they are, and nothing else is changed. Elsewhere it does nothing.
void platform_start_output();

// The last line of --help: where the program's guide is on this system.
const char* platform_guide_line();

// Draws pos.board on standard output for the person at the console.
void print_board();

// A zeroed block of size bytes for a large hash table, or nullptr when there is
// not enough memory. Where the system allows, the block sits on large memory
// pages, so that random probes miss the address translation cache less often.
// Release it with platform_table_free (nullptr is allowed).
void* platform_table_alloc(std::size_t size);
void platform_table_free(void* block);

// True when the processor counts the squares of a 64-bit set in one instruction;
// the evaluation then takes the code compiled for that instruction.
bool platform_has_popcount();
