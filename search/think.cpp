// search/think.cpp: iterative deepening, the root move loop and the search output.
#include "search/search.h"

void think() {}
void print_root_move(int) {}
void print_thinking_line(int, int) {}
