// position/captures.cpp: captures and queen promotions for the quiescence search.
#include "position/position.h"

void generate_captures() { ply_start[pos.ply + 1] = ply_start[pos.ply]; }
