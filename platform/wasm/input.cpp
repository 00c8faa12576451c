// platform/wasm/input.cpp: standard input is the lines the page sends.
//
// The engine runs in a Web Worker with one thread, so the page's lines wait in
// the worker's message queue until the engine gives the queue a turn. Both ways
// in do that through the functions of page_input.js, which the build links as
// asynchronous imports (the engine's stack is unwound and rewound around them):
// a blocking read waits until a line arrives, and a poll during a search lets
// the queue run every few milliseconds. Without a page (the bench under node)
// nothing ever arrives and the polls return at once.
#include <cstring>

#include "platform/platform.h"

extern "C" {
// page_input.js: the count of bytes the page has sent and nobody has read yet,
// after giving the message queue a turn when the last turn is a while ago.
int page_input_poll();
// page_input.js: gives the message queue its turns for about ms milliseconds,
// or until the page has sent something.
void page_input_wait(int ms);
// page_input.js: copies at most size bytes of the page's input into buf, waiting
// until there is one; 0 when there is no page.
int page_input_read(char* buf, int size);
}

bool platform_input_pending() { return page_input_poll() > 0; }

// A line the page sends during a search stays in the queue for the next read,
// like a key press in the console's buffer.
int platform_console_key(char*) { return page_input_poll() > 0 ? 1 : 0; }

void platform_wait_ms(int ms) { page_input_wait(ms); }

int platform_read_input(char* buf, int size) { return page_input_read(buf, size); }
