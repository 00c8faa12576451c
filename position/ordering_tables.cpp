// position/ordering_tables.cpp: the move-ordering tables, empty at start.
#include "position/ordering_tables.h"

ShortMove hash_move;
std::array<ShortMove, MAX_PLY> mate_killer, killer_1, killer_2;
std::array<std::array<std::array<std::int32_t, 100>, 100>, 3> history_table;
std::array<std::array<ShortMove, MAX_PLY + 1>, MAX_PLY + 1> pv;
