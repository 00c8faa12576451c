// position/see.cpp: static exchange evaluation of a capture.
#include "position/position.h"

int static_exchange(int, int) { return 0; }
