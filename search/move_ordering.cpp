// search/move_ordering.cpp: killers, the history table, and picking the next move.
#include "search/search.h"

std::array<ShortMove, MAX_PLY> mate_killer, killer_1, killer_2;
std::array<std::array<std::array<std::int32_t, 100>, 100>, 3> history_table;
std::int32_t history_max;
std::int32_t current_move_score;

int pick_next_move() { return NO_MOVE; }
void update_history(int, int, int, bool) {}
void update_killers(int, int, int, int, int) {}
void clear_move_ordering() {}
