// tests/support/ordering_inputs.h: what the move generators read besides the
// position, cleared, so that quiet moves score 0 and nothing counts as the
// hash, killer or principal-variation move.
#pragma once
#include "search/search.h"

inline void clear_ordering_inputs() {
    hash_move = ShortMove{};
    mate_killer.fill(ShortMove{});
    killer_1.fill(ShortMove{});
    killer_2.fill(ShortMove{});
    pv[0].fill(ShortMove{});
    for (auto& plane : history_table)
        for (auto& row : plane) row.fill(0);
}
