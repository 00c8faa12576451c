// search/move_ordering.cpp: killers, the history table, and picking the next move.
#include "search/search.h"

std::int32_t history_max;
std::int32_t current_move_score;

constexpr std::int32_t MOVE_TRIED = -32000;  // the score of a move already picked

// The list is never sorted: each pick scans it whole. A cutoff on one of the
// first moves, the common case, then costs no sorting at all. The scan selects
// without branching, so that no comparison can be mispredicted.
int pick_next_move() {
    const int first = ply_start[pos.ply], end = ply_start[pos.ply + 1];
    int chosen = NO_MOVE;
    std::int32_t best = MOVE_TRIED;
    for (int i = first; i < end; ++i) {
        const std::int32_t score = move_stack[i].score;
        const bool better = score > best;  // strictly: the earliest of equals wins
        best = better ? score : best;
        chosen = better ? i : chosen;
    }
    if (chosen == NO_MOVE) return NO_MOVE;
    current_move_score = best;
    move_stack[chosen].score = MOVE_TRIED;
    return chosen;
}

// Keeping every history score at or below HISTORY_AGE_LIMIT keeps it under the
// scores of hash moves, killers and captures, so "score below history_max"
// singles out the plain quiet moves.
void update_history(int from, int to, int amount, bool age) {
    std::int32_t& entry = history_table[pos.side_to_move + 1][from][to];
    entry += amount;
    if (entry > history_max) history_max = entry;
    if (!age || history_max <= HISTORY_AGE_LIMIT) return;
    history_max >>= 2;
    for (const int plane : {0, 2})
        for (int f = 21; f <= 98; ++f)
            for (int t = 21; t <= 98; ++t) history_table[plane][f][t] >>= 2;
}

void update_killers(int from, int to, int score, int captured, int promotion) {
    const int ply = pos.ply;
    if (score > MATE_BOUND) {
        mate_killer[ply].from = from;
        mate_killer[ply].to = to;
        return;
    }
    // Captures and queen promotions are ordered well by their own scores.
    if (captured != 0 || promotion > ROOK) return;
    if (killer_1[ply].from == from && killer_1[ply].to == to) return;
    killer_2[ply] = killer_1[ply];
    killer_1[ply] = ShortMove{};
    killer_1[ply].from = from;
    killer_1[ply].to = to;
}

void clear_move_ordering() {
    mate_killer.fill(ShortMove{});
    killer_1.fill(ShortMove{});
    killer_2.fill(ShortMove{});
    for (auto& plane : history_table)
        for (auto& row : plane) row.fill(0);
    history_max = 0;
}
