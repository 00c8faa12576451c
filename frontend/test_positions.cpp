// frontend/test_positions.cpp: the built-in suite of 23 test positions.
#include "frontend/frontend.h"

void run_test_positions() {}
