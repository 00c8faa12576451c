// platform/posix/processor.cpp: what the processor offers the evaluation, asked
// at run time, so that the program runs on any x86-64 processor.
#include "platform/platform.h"

bool platform_has_popcount() { return __builtin_cpu_supports("popcnt"); }
