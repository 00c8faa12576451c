// platform/wasm/processor.cpp: what the processor offers the evaluation.
#include "platform/platform.h"

bool platform_has_popcount() { return true; }  // WebAssembly always has i64.popcnt
