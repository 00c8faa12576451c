// platform/windows/input.cpp: reading standard input and asking whether more is waiting.
//
// A GUI hands the engine an anonymous pipe; a person at the console gives it a
// console input handle. The two are asked in different ways, so the first poll
// decides which one this run has and keeps the verdict.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <conio.h>

#include "platform/platform.h"
#include "platform/windows/console_events.h"

namespace {

HANDLE poll_handle = nullptr;  // standard input, as the first poll found it
bool poll_ready = false;       // the handle and the verdict below are set
bool input_is_pipe = false;    // not a console: a pipe (or a file)

// The console events the poll looks at, oldest first. A line of more key events
// than this (some 500 characters typed without Enter) counts only once a read
// outside the search takes it.
constexpr DWORD PEEKED_EVENTS = 1024;
INPUT_RECORD peeked[PEEKED_EVENTS];

void poll_setup() {
    poll_ready = true;
    poll_handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    input_is_pipe = !GetConsoleMode(poll_handle, &mode);
    if (input_is_pipe) return;
    // Only key events count on a console: window and mouse events would be taken
    // for typed input.
    SetConsoleMode(poll_handle, mode & ~static_cast<DWORD>(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
    FlushConsoleInputBuffer(poll_handle);
}

}  // namespace

bool console_events_complete_line(const INPUT_RECORD* events, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        if (events[i].EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& key = events[i].Event.KeyEvent;
        // Enter typed, or a carriage return pasted (which may come without a key code).
        if (key.bKeyDown && (key.wVirtualKeyCode == VK_RETURN || key.uChar.AsciiChar == '\r')) return true;
    }
    return false;
}

bool platform_input_pending() {
    if (!poll_ready) poll_setup();
    if (input_is_pipe) {
        DWORD waiting = 0;
        // A failed peek (the GUI closed its end, or this is no pipe at all) counts
        // as input: the read that follows finds the end of input and says so.
        if (!PeekNamedPipe(poll_handle, nullptr, 0, nullptr, &waiting, nullptr)) return true;
        return waiting > 0;
    }
    // Only a whole line is pending: the read that follows would wait for Enter.
    DWORD events = 0;
    if (!PeekConsoleInputA(poll_handle, peeked, PEEKED_EVENTS, &events)) return false;
    return console_events_complete_line(peeked, events);
}

int platform_console_key(char*) {
    // The key stays in the console's buffer, where the next line read finds it.
    return _kbhit() ? 1 : 0;
}

int platform_read_input(char* buf, int size) {
    if (size <= 0) return 0;
    DWORD got = 0;
    // A broken pipe (the writer has gone) is the end of input, like any other
    // failure; a console gives 0 bytes after Ctrl+Z, a file at its end.
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buf, static_cast<DWORD>(size), &got, nullptr)) return 0;
    return static_cast<int>(got);
}
