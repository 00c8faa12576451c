// platform/windows/input.cpp: reading standard input and asking whether more is waiting.
//
// A GUI on Windows hands the engine an anonymous pipe; a person at the console
// gives it a console input handle; a file may stand in for either. Under Wine a
// Linux program's pipe or socket, and any character device, is a handle that no
// peek can ask. The first poll decides which kind this run has and keeps the
// verdict; a handle that cannot be asked is read by a thread of its own from
// then on, and the poll asks that thread's buffer instead.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <conio.h>

#include <array>
#include <cstring>

#include "platform/platform.h"
#include "platform/windows/console_events.h"

namespace {

enum class InputKind {
    CONSOLE,  // a console: its key events are peeked
    PIPE,     // a Windows pipe: PeekNamedPipe counts the bytes waiting
    FILE,     // a file on disk: a read never waits, so input always counts as there
    READER,   // no peek works: a reader thread fills a buffer, which the poll asks
};

HANDLE poll_handle = nullptr;  // standard input, as the first poll found it
bool poll_ready = false;       // the handle and the verdict below are set
InputKind input_kind = InputKind::PIPE;

// The console events the poll looks at, oldest first. A line of more key events
// than this (some 500 characters typed without Enter) counts only once a read
// outside the search takes it.
constexpr DWORD PEEKED_EVENTS = 1024;
INPUT_RECORD peeked[PEEKED_EVENTS];

// The reader thread's buffer. The thread appends what each blocking read brings
// and waits for room when it is full; the main thread takes bytes out. Both
// touch it only under the lock.
struct Reader {
    CRITICAL_SECTION lock;
    HANDLE bytes_or_end;  // manual-reset event: set while bytes wait or the input has ended
    HANDLE room;          // auto-reset event: the main thread has taken bytes out
    std::array<char, 1 << 16> bytes;
    DWORD count;  // bytes waiting, from bytes[0]
    bool ended;   // the handle reported its end (or an error); nothing more comes
};
Reader reader;

DWORD WINAPI reader_main(void*) {
    static char chunk[4096];
    for (;;) {
        DWORD got = 0;
        const bool read = ReadFile(poll_handle, chunk, sizeof chunk, &got, nullptr) && got > 0;
        EnterCriticalSection(&reader.lock);
        if (!read) {
            reader.ended = true;
            SetEvent(reader.bytes_or_end);
            LeaveCriticalSection(&reader.lock);
            return 0;
        }
        while (reader.bytes.size() - reader.count < got) {
            LeaveCriticalSection(&reader.lock);
            WaitForSingleObject(reader.room, INFINITE);
            EnterCriticalSection(&reader.lock);
        }
        std::memcpy(reader.bytes.data() + reader.count, chunk, got);
        reader.count += got;
        SetEvent(reader.bytes_or_end);
        LeaveCriticalSection(&reader.lock);
    }
}

// False when the thread cannot be had; the caller then keeps the old verdict.
bool start_reader() {
    InitializeCriticalSection(&reader.lock);
    reader.bytes_or_end = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    reader.room = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (reader.bytes_or_end == nullptr || reader.room == nullptr) return false;
    const HANDLE thread = CreateThread(nullptr, 64 * 1024, reader_main, nullptr, 0, nullptr);
    if (thread == nullptr) return false;
    CloseHandle(thread);
    return true;
}

bool reader_pending() {
    EnterCriticalSection(&reader.lock);
    const bool pending = reader.count > 0 || reader.ended;
    LeaveCriticalSection(&reader.lock);
    return pending;
}

// Waits for bytes or the end; 0 only at the end.
int reader_take(char* buf, int size) {
    WaitForSingleObject(reader.bytes_or_end, INFINITE);
    EnterCriticalSection(&reader.lock);
    const DWORD n = reader.count < static_cast<DWORD>(size) ? reader.count : static_cast<DWORD>(size);
    std::memcpy(buf, reader.bytes.data(), n);
    std::memmove(reader.bytes.data(), reader.bytes.data() + n, reader.count - n);
    reader.count -= n;
    if (reader.count == 0 && !reader.ended) ResetEvent(reader.bytes_or_end);
    LeaveCriticalSection(&reader.lock);
    SetEvent(reader.room);
    return static_cast<int>(n);
}

// What no console is: a pipe the peek can ask (one whose writer has gone still
// counts, as the read that follows finds the end), a file, or a handle for the
// reader thread.
InputKind kind_of_other_handle() {
    DWORD waiting = 0;
    if (PeekNamedPipe(poll_handle, nullptr, 0, nullptr, &waiting, nullptr)) return InputKind::PIPE;
    if (GetLastError() == ERROR_BROKEN_PIPE) return InputKind::PIPE;
    if (GetFileType(poll_handle) == FILE_TYPE_DISK) return InputKind::FILE;
    return start_reader() ? InputKind::READER : InputKind::PIPE;
}

void poll_setup() {
    poll_ready = true;
    poll_handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(poll_handle, &mode)) {
        input_kind = kind_of_other_handle();
        return;
    }
    input_kind = InputKind::CONSOLE;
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

// A pipe cannot be waited on with a time limit: the wait is a plain sleep, and
// the caller looks at the input after it.
void platform_wait_ms(int ms) { Sleep(static_cast<DWORD>(ms)); }

bool platform_input_pending() {
    if (!poll_ready) poll_setup();
    switch (input_kind) {
        case InputKind::PIPE: {
            DWORD waiting = 0;
            // A failed peek (the GUI closed its end) counts as input: the read
            // that follows finds the end of input and says so.
            if (!PeekNamedPipe(poll_handle, nullptr, 0, nullptr, &waiting, nullptr)) return true;
            return waiting > 0;
        }
        case InputKind::FILE: return true;
        case InputKind::READER: return reader_pending();
        case InputKind::CONSOLE: break;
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
    // Once the reader thread runs, every byte comes through it, in order: the
    // reads before it started were all done before its first.
    if (poll_ready && input_kind == InputKind::READER) return reader_take(buf, size);
    DWORD got = 0;
    // A broken pipe (the writer has gone) is the end of input, like any other
    // failure; a console gives 0 bytes after Ctrl+Z, a file at its end.
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buf, static_cast<DWORD>(size), &got, nullptr)) return 0;
    return static_cast<int>(got);
}
