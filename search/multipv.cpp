// search/multipv.cpp: several lines at the root, each with an exact score.
//
// With one line the root loop of think proves only that its best move is best:
// every later move is tried with a null window at the best score. With N lines
// the bar a later move must clear is the N-th best score so far: a move that
// cannot beat it is out of the lines; one that does is searched again with the
// window open above the bar, which gives its exact score, and takes its rank.
// The first N legal moves are searched with the window open on both sides.
#include "position/protocol.h"
#include "search/search.h"

namespace {

struct RankedLine {
    std::int32_t root_index;                  // in the root list as the iteration found it
    std::int32_t score;                       // exact
    std::array<ShortMove, MAX_PLY + 1> line;  // from the root, ended by from 0
    std::array<ShortMove, MAX_PLY + 1> whole_line;  // the same in whole_pv
};
std::array<RankedLine, MULTI_PV_MAX> ranked;  // the lines so far, best first
std::array<Move, MOVE_STACK_SIZE> reordered;  // the root list being put in its new order

Move& root_move(int i) { return move_stack[ply_start[0] + i]; }

bool root_move_legal(int i) {
    make_move(ply_start[0] + i);
    const bool legal = last_move_legal();
    unmake_move();
    return legal;
}

// Root move i scored s enters the lines, below those that score as much (the
// earlier searched keep their place), pushing out the last when count is full.
void rank_line(int i, std::int32_t s, int& count, int wanted) {
    update_pv(root_move(i));  // row 0: the move and the reply search's line
    int at = 0;
    while (at < count && ranked[at].score >= s) ++at;
    const int last = count < wanted ? count : wanted - 1;
    for (int j = last; j > at; --j) ranked[j] = ranked[j - 1];
    ranked[at].root_index = i;
    ranked[at].score = s;
    ranked[at].line = pv[0];
    ranked[at].whole_line = whole_pv[0];
    if (count < wanted) ++count;
}

// The ranked moves first, best first; the others after them in their old order.
void reorder_root_list(int count) {
    const int n = ply_start[1] - ply_start[0];
    int out = 0;
    for (int r = 0; r < count; ++r) reordered[out++] = root_move(ranked[r].root_index);
    for (int i = 0; i < n; ++i) {
        bool in_lines = false;
        for (int r = 0; r < count && !in_lines; ++r) in_lines = ranked[r].root_index == i;
        if (!in_lines) reordered[out++] = root_move(i);
    }
    for (int i = 0; i < n; ++i) root_move(i) = reordered[i];
    ++list_serial[0];
}

}  // namespace

bool multipv_iteration(std::int32_t depth, std::int32_t legal_moves, std::int32_t* best_score,
                       bool* leader_changed) {
    const int wanted = multi_pv < legal_moves ? multi_pv : legal_moves;
    const int n = ply_start[1] - ply_start[0];
    int count = 0;

    // 1. Every legal root move: an open window while lines are missing, else
    //    the bar of the last line, and an exact score for a move that clears it.
    for (int i = 0; i < n; ++i) {
        if (!root_move_legal(i)) continue;
        first_root_move = i == 0;
        std::int32_t s;
        if (count < wanted) {
            s = search_root_move(i, -SCORE_INFINITE, SCORE_INFINITE, depth);
        } else {
            const std::int32_t bar = ranked[wanted - 1].score;
            s = search_root_move(i, bar, bar + 1, depth);
            if (s > bar && !stop_search) s = search_root_move(i, bar, SCORE_INFINITE, depth);
            if (s <= bar && !stop_search) continue;
        }
        if (stop_search) return false;
        rank_line(i, s, count, wanted);
    }

    // 2. The new order, each line printed, and the best line in row 0.
    *leader_changed = ranked[0].root_index != 0;
    reorder_root_list(count);
    for (int r = 0; r < count; ++r) {
        pv[0] = ranked[r].line;
        whole_pv[0] = ranked[r].whole_line;
        if (iteration > 5 || uci_mode) print_thinking_line(iteration, ranked[r].score, BOUND_EXACT, r + 1);
    }
    pv[0] = ranked[0].line;
    whole_pv[0] = ranked[0].whole_line;
    *best_score = ranked[0].score;
    return true;
}
