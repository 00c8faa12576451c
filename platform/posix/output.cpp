// platform/posix/output.cpp: terminals take the UTF-8 texts as they are.
#include "platform/platform.h"

void platform_start_output() {}
