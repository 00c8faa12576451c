// position/movegen.cpp: pseudo-legal moves of the side to move, scored for ordering.
#include "position/position.h"

std::array<Move, MOVE_STACK_SIZE> move_stack;
std::array<std::int32_t, MAX_PLY + 1> ply_start;
std::int32_t move_count;

void generate_moves() { ply_start[pos.ply + 1] = ply_start[pos.ply]; }
void add_quiet_move(int, int) {}
void add_capture_move(int, int) {}
void add_promotions(int, int) {}
