// tests/windows/platform_probe.cpp: the Windows platform layer, run under Wine.
// Standard input is replaced by a Win32 pipe the probe holds both ends of, so it
// can decide when bytes arrive and when the writer goes away. A headless Wine
// has no console a person types into, so the console's input poll is checked as
// its decision over lists of console events. With --console the probe checks the
// output code page on the console it is given as standard output (CTest runs it
// on a pseudo-terminal, where Wine makes one).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/windows/console_events.h"

namespace {

int failures = 0;
constexpr int SKIPPED = 77;  // the exit status CTest counts as a skipped test

void check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok:    " : "FAILED:", what);
    if (!ok) ++failures;
}

void put(HANDLE pipe, const char* text) {
    DWORD put = 0;
    WriteFile(pipe, text, static_cast<DWORD>(std::strlen(text)), &put, nullptr);
}

INPUT_RECORD key(bool down, WORD code, char c) {
    INPUT_RECORD r = {};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = down;
    r.Event.KeyEvent.wRepeatCount = 1;
    r.Event.KeyEvent.wVirtualKeyCode = code;
    r.Event.KeyEvent.uChar.AsciiChar = c;
    return r;
}

INPUT_RECORD other(WORD type) {
    INPUT_RECORD r = {};
    r.EventType = type;
    return r;
}

// The console poll's decision: pending only when a read would get a whole line.
void console_event_lists() {
    const INPUT_RECORD a_down = key(true, 'A', 'a'), a_up = key(false, 'A', 'a');
    const INPUT_RECORD enter_down = key(true, VK_RETURN, '\r'), enter_up = key(false, VK_RETURN, '\r');
    struct Case {
        const char* what;
        std::vector<INPUT_RECORD> events;
        bool line;
    };
    const std::initializer_list<Case> cases = {
        {"no events make no line", {}, false},
        {"a key pressed and released makes no line", {a_down, a_up}, false},
        {"the release of Enter alone makes no line", {enter_up}, false},
        {"focus, menu and buffer-size events make no line",
         {other(FOCUS_EVENT), other(MENU_EVENT), other(WINDOW_BUFFER_SIZE_EVENT), other(MOUSE_EVENT)}, false},
        {"a Shift press makes no line", {key(true, VK_SHIFT, 0), key(false, VK_SHIFT, 0)}, false},
        {"keys and then Enter make a line", {a_down, a_up, enter_down}, true},
        {"Enter after a focus change makes a line", {other(FOCUS_EVENT), enter_down, enter_up}, true},
        {"a pasted carriage return makes a line", {key(true, 0, '\r')}, true},
    };
    for (const Case& c : cases)
        check(console_events_complete_line(c.events.data(), static_cast<DWORD>(c.events.size())) == c.line, c.what);
}

// Output to a pipe leaves the code page alone.
void pipe_code_page() {
    const UINT before = GetConsoleOutputCP();
    platform_start_output();
    check(GetConsoleOutputCP() == before, "output to a pipe leaves the code page as it was");
}

// What the console shows of the bytes "[m\xc3\xa1s]" (UTF-8 for "[más]") written
// at the cursor as the C library of Windows writes them, with WriteFile.
std::wstring shown_on_console(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info)) return L"";
    const char text[] = "[m\xc3\xa1s]";
    DWORD written = 0, got = 0;
    WriteFile(console, text, sizeof text - 1, &written, nullptr);
    wchar_t shown[8] = {};
    ReadConsoleOutputCharacterW(console, shown, 5, info.dwCursorPosition, &got);
    WriteFile(console, "\r\n", 2, &written, nullptr);
    return std::wstring(shown, got);
}

// Run with a console as standard output (a pseudo-terminal under Wine): a legacy
// code page shows the UTF-8 bytes of an accented letter as two letters; after
// platform_start_output the console is at UTF-8 and shows them as one.
int console_output() {
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode) || !SetConsoleOutputCP(850)) {
        std::printf("skipped: standard output is no console whose code page can change\n");
        return SKIPPED;
    }
    check(shown_on_console(console) != L"[m\u00e1s]", "at code page 850 the UTF-8 bytes show as other letters");
    platform_start_output();
    check(GetConsoleOutputCP() == CP_UTF8, "output to a console switches it to the UTF-8 code page");
    check(shown_on_console(console) == L"[m\u00e1s]", "the console shows the UTF-8 text as written");
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--console") == 0) return console_output();
    HANDLE reader = nullptr, writer = nullptr;
    if (!CreatePipe(&reader, &writer, nullptr, 0)) return 2;
    SetStdHandle(STD_INPUT_HANDLE, reader);  // before the first poll, which keeps the handle

    check(!platform_input_pending(), "an empty pipe has nothing pending");
    put(writer, "ping 1\n");
    check(platform_input_pending(), "bytes in the pipe are pending");
    char buf[64] = {};
    check(platform_read_input(buf, sizeof buf) == 7 && std::memcmp(buf, "ping 1\n", 7) == 0,
          "the read returns the bytes waiting");
    check(!platform_input_pending(), "nothing is pending once they are read");
    put(writer, "quit\n");
    check(platform_read_input(buf, 2) == 2 && platform_read_input(buf, sizeof buf) == 3,
          "a read takes at most the size asked for, the rest stays");
    CloseHandle(writer);
    check(platform_input_pending(), "a broken pipe counts as pending, so the reader finds the end");
    check(platform_read_input(buf, sizeof buf) == 0, "a broken pipe reads as the end of input");

    char key = 0;
    check(platform_console_key(&key) == 0, "no console key is seen without a key press");

    const std::int32_t start = now_ms();
    Sleep(200);
    const std::int32_t elapsed = now_ms() - start;
    check(elapsed >= 150 && elapsed <= 2000, "the clock counts milliseconds");

    console_event_lists();
    pipe_code_page();

    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
