// search/quiesce.cpp: the quiescence search.
//
// Below the horizon only captures and queen promotions are searched, so that the
// static evaluation is trusted only where no capture changes the balance at
// once. No hash table, no extensions, no depth-based pruning.
#include "eval/eval.h"
#include "search/search.h"

// Past this many capture plies without check a node stands pat whatever its score.
constexpr std::int32_t QUIESCE_DEPTH_LIMIT = -6;
// A capture must be able to lift the static score this close to best to be tried.
constexpr std::int32_t DELTA_MARGIN = 150;

// Delta pruning and the exchange filter need material enough that a capture's
// value says something about the outcome; in thin endings every capture is tried.
static bool delta_pruning_sound() {
    return pos.white_piece_count >= 2 && pos.black_piece_count >= 2 && pos.white_pawn_count >= 2 &&
           pos.black_pawn_count >= 2;
}

static std::int32_t absolute(std::int32_t piece) { return piece < 0 ? -piece : piece; }

std::int32_t quiesce(std::int32_t alpha, std::int32_t beta, std::int32_t depth, std::int32_t check_state) {
    // 1. Count the node; its line is empty until a move raises best.
    count_one(qnodes);
    pv_clear_row(pos.ply);
    if (pos.ply > sel_depth) sel_depth = pos.ply;

    // 2. Poll. nodes does not move inside the quiescence search, so every node
    //    entered while it rests on a multiple of the poll interval polls again.
    if ((nodes & poll_mask) == 0 && time_to_stop()) {
        stop_search = true;
        return beta;
    }

    // 3-6. Stand pat: a quiet node may take its static score, and must once the
    //      capture line has grown long. A node in check never stands pat.
    const std::int32_t eval = evaluate(alpha, beta);
    if (pos.ply > MAX_PLY - 1) return eval;
    const int check = check_state == 2 ? in_check(pos.side_to_move) : check_state;
    if (check == 0 && (eval >= beta || depth < QUIESCE_DEPTH_LIMIT)) return eval;

    // 7-8. Captures and queen promotions, in check or not.
    generate_captures();
    const bool delta_ok = check == 0 && delta_pruning_sound();
    std::int32_t best = eval > alpha ? eval : alpha;

    // 9. Fail-hard at beta for the moves searched.
    for (int index = pick_next_move(); index != NO_MOVE; index = pick_next_move()) {
        const Move m = move_stack[index];
        if (delta_ok && m.promotion == 0) {
            if (eval + MATERIAL_VALUE[m.captured] + DELTA_MARGIN < best) continue;
            if (ORDER_VALUE[absolute(pos.board[m.from])] > ORDER_VALUE[absolute(pos.board[m.to])] &&
                static_exchange(m.from, m.to) < 0)
                continue;
        }
        make_move(index);
        eval_cache_prefetch();
        if (!last_move_legal(check)) {
            unmake_move();
            continue;
        }
        const std::int32_t score = -quiesce(-beta, -best, depth + check - 1);
        unmake_move();
        if (score >= beta) {
            // Fail-hard: beta whatever the capture scored, so the whole line
            // ends here (a line the row holds was an earlier capture's).
            whole_pv[pos.ply][0].from = 0;
            return beta;
        }
        if (score > best) {
            update_pv(m);
            best = score;
        }
    }
    return best;
}
