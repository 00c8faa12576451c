// position/make_move.cpp: playing and taking back one move.
#include "position/position.h"

void make_move(int) {}
void unmake_move() {}
