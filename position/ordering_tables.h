// position/ordering_tables.h: what the move generators score moves with. The
// search writes these tables (the hash move on every probe, killers and history
// on every cutoff, the principal variation at every new best line); the
// generators only read them, so they live below both.
#pragma once
#include <array>
#include <cstdint>

#include "position/position.h"

extern ShortMove hash_move;  // best move of the last probed entry (or of internal deepening)
extern std::array<ShortMove, MAX_PLY> mate_killer;  // last cutoff with a mate score, per ply
extern std::array<ShortMove, MAX_PLY> killer_1;     // last quiet cutoff move, per ply
extern std::array<ShortMove, MAX_PLY> killer_2;     // the killer_1 before it
// Quiet-move counters [side + 1][from][to]; planes 0 (Black) and 2 (White) are used.
extern std::array<std::array<std::array<std::int32_t, 100>, 100>, 3> history_table;
// Principal variation: row p is the best line from ply p, ended by from == 0.
extern std::array<std::array<ShortMove, MAX_PLY + 1>, MAX_PLY + 1> pv;
