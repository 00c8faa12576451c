// tests/windows/platform_probe.cpp: the Windows platform layer's pipe paths, run
// under Wine. Standard input is replaced by a Win32 pipe the probe holds both
// ends of, so it can decide when bytes arrive and when the writer goes away.
// (A headless Wine has no working console, so the console paths are not here.)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok:    " : "FAILED:", what);
    if (!ok) ++failures;
}

void put(HANDLE pipe, const char* text) {
    DWORD put = 0;
    WriteFile(pipe, text, static_cast<DWORD>(std::strlen(text)), &put, nullptr);
}

}  // namespace

int main() {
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

    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
