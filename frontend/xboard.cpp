// frontend/xboard.cpp: the xboard protocol (version 2) on standard input and output.
#include "frontend/frontend.h"

void xboard_loop() {}
bool xboard_input_stops_search() { return false; }
