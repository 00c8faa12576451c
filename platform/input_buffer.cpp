// platform/input_buffer.cpp: the one buffered reader of standard input, over the
// platform's own read and polls.
//
// The console, the xboard loop and the polls of a running search all read
// through here, so bytes the search has taken in are still there for the loop
// that reads after it. Carriage returns are dropped, so CR LF ends a line like LF.
#include <array>
#include <cstring>

#include "platform/input_buffer.h"
#include "platform/platform.h"

namespace {

std::array<char, 1 << 16> buffer;
int head = 0, tail = 0;   // unread bytes are buffer[head .. tail)
bool end_seen = false;    // standard input has reported its end

// Moves the unread bytes to the front; returns the room left after them.
int make_room() {
    if (head > 0) {
        std::memmove(buffer.data(), buffer.data() + head, static_cast<size_t>(tail - head));
        tail -= head;
        head = 0;
    }
    return static_cast<int>(buffer.size()) - tail;
}

// Appends what one read brings; false at end of input.
bool take_in() {
    const int room = make_room();
    if (room == 0) return true;  // full: the reader must consume first
    const int got = platform_read_input(buffer.data() + tail, room);
    if (got <= 0) {
        end_seen = true;
        return false;
    }
    tail += got;
    return true;
}

// Next byte, blocking for more input; -1 at end of input.
int next_byte() {
    while (head == tail) {
        if (end_seen || !take_in()) return -1;
    }
    return static_cast<unsigned char>(buffer[head++]);
}

int peek_byte() {
    while (head == tail) {
        if (end_seen || !take_in()) return -1;
    }
    return static_cast<unsigned char>(buffer[head]);
}

}  // namespace

bool input_read_line(char* buf, int size) {
    int length = 0, c;
    bool any = false;
    while ((c = next_byte()) != -1) {
        any = true;
        if (c == '\n') break;
        if (c == '\r') continue;
        if (length < size - 1) buf[length++] = static_cast<char>(c);
    }
    buf[length] = '\0';
    return any;
}

bool input_read_piece(char* buf, int size) {
    int length = 0, c;
    bool any = false;
    while (length < size - 1 && (c = peek_byte()) != -1) {
        any = true;
        ++head;
        if (c == '\r') continue;
        buf[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[length] = '\0';
    return any;
}

bool input_line_buffered() {
    return end_seen || std::memchr(buffer.data() + head, '\n', static_cast<size_t>(tail - head)) != nullptr;
}

bool input_fill_now() {
    if (end_seen) return true;
    if (!platform_input_pending()) return false;
    take_in();
    return true;
}

bool input_wait_more() {
    if (end_seen || make_room() == 0) return false;
    return take_in();
}

bool input_ended() { return end_seen && head == tail; }

bool input_source_ended() { return end_seen; }

bool input_buffer_full() { return tail - head == static_cast<int>(buffer.size()); }

int input_peek_line(int offset, char* buf, int size) {
    const int start = head + offset;
    if (offset < 0 || start >= tail) return -1;
    const void* newline = std::memchr(buffer.data() + start, '\n', static_cast<size_t>(tail - start));
    // Without its line end a line is whole only once the input has ended.
    if (newline == nullptr && !end_seen) return -1;
    const int end = newline ? static_cast<int>(static_cast<const char*>(newline) - buffer.data()) : tail;
    int length = 0;
    for (int at = start; at < end; ++at)
        if (buffer[at] != '\r' && length < size - 1) buf[length++] = buffer[at];
    buf[length] = '\0';
    return (newline ? end + 1 : end) - head;
}

void input_drop_line(int offset) {
    const int start = head + offset;
    if (offset < 0 || start >= tail) return;
    const void* newline = std::memchr(buffer.data() + start, '\n', static_cast<size_t>(tail - start));
    const int after = newline ? static_cast<int>(static_cast<const char*>(newline) - buffer.data()) + 1 : tail;
    std::memmove(buffer.data() + start, buffer.data() + after, static_cast<size_t>(tail - after));
    tail -= after - start;
}

bool input_console_key_pending() {
    if (head < tail) return true;
    if (end_seen) return false;
    char c;
    const int key = platform_console_key(&c);
    if (key == 2 && make_room() > 0) buffer[tail++] = c;
    return key != 0;
}

void input_reset() {
    head = tail = 0;
    end_seen = false;
}
