// platform/windows/output.cpp: the console's output code page.
//
// The texts are UTF-8. A console left at a legacy code page (437, 850, 1252)
// would show each accented letter as two ("mÃ¡s"), so a console gets the UTF-8
// code page. A pipe or a file has no code page: a GUI reads the bytes as written.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"

void platform_start_output() {
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) SetConsoleOutputCP(CP_UTF8);
}

// The download has no manual page; its guides lie beside the programs.
const char* platform_guide_line() { return "README.txt beside the program tells more (LEEME.txt in Spanish)."; }
