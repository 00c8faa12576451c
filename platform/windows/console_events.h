// platform/windows/console_events.h: what the console's pending input events
// mean for a read of standard input.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// A console in line mode hands a read nothing until Enter is pressed; key
// releases, focus and menu events, and the keys of a line not yet ended make no
// line. True when events (the console's input buffer, oldest first) hold a press
// of Enter, so a read would return at once; reads nothing and changes nothing.
bool console_events_complete_line(const INPUT_RECORD* events, DWORD count);
