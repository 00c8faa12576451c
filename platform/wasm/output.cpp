// platform/wasm/output.cpp: standard output reaches the page line by line (the
// worker hands each finished line to the page), so nothing is set up here.
#include "platform/platform.h"

void platform_start_output() {}

const char* platform_guide_line() { return "docs/page.md in the sources tells more."; }
