// platform/posix/output.cpp: terminals take the UTF-8 texts as they are.
#include "platform/platform.h"

void platform_start_output() {}

const char* platform_guide_line() { return "The manual page tells more: man 6 tavrena"; }
