// platform/input_buffer.h: the one buffered reader of standard input. Every read
// of standard input goes through it (the console, the xboard loop, and the polls
// of a running search), so input the search has looked at is never lost.
#pragma once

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
// Blocks until more input has been taken in (true), or says at once that none
// can come: the input has ended, or the buffer is full (false).
bool input_wait_more();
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
