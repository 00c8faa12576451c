// platform/posix/input.cpp: reading standard input and asking whether more is waiting.
#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

bool platform_input_pending() {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(0, &readable);
    timeval no_wait = {0, 0};
    return select(1, &readable, nullptr, nullptr, &no_wait) > 0 && FD_ISSET(0, &readable);
}

void platform_wait_ms(int ms) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(0, &readable);
    timeval wait = {ms / 1000, (ms % 1000) * 1000};
    select(1, &readable, nullptr, nullptr, &wait);
}

int platform_console_key(char* c) {
    // Non-canonical, unechoed and non-blocking just for this one read, so a single
    // key press is seen at once; then the terminal and the descriptor are put back
    // exactly as they were. On a pipe or a file only the non-blocking flag matters.
    termios saved;
    const bool terminal = tcgetattr(0, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        tcsetattr(0, TCSANOW, &raw);
    }
    const int flags = fcntl(0, F_GETFL);
    if (flags != -1) fcntl(0, F_SETFL, flags | O_NONBLOCK);
    const ssize_t got = read(0, c, 1);
    if (terminal) tcsetattr(0, TCSANOW, &saved);
    if (flags != -1) fcntl(0, F_SETFL, flags);
    return got == 1 ? 2 : 0;
}

int platform_read_input(char* buf, int size) {
    for (;;) {
        const ssize_t got = read(0, buf, static_cast<size_t>(size));
        if (got >= 0) return static_cast<int>(got);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Someone left the descriptor non-blocking: wait until it is readable.
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(0, &readable);
            select(1, &readable, nullptr, nullptr, nullptr);
            continue;
        }
        return 0;
    }
}
