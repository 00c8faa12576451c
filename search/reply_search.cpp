// search/reply_search.cpp: the opponent's replies to one root move.
//
// A plain principal-variation search at ply 1: the hash move first, late quiet
// replies reduced by a ply, checks extended by a ply. Draws, mate distance,
// polling and the pruning techniques all begin at ply 2, inside search.
#include "eval/eval.h"
#include "search/search.h"

std::int32_t search_reply(std::int32_t alpha, std::int32_t beta, std::int32_t depth) {
    const std::int32_t alpha_in = alpha;

    // 1-3. An empty line; in check?; the hash move, for ordering only.
    pv_clear_row(pos.ply);
    ShortMove best_move{};
    const std::int32_t c = in_check(pos.side_to_move);
    std::int32_t bound;
    probe_hash(bound, alpha, beta, depth);

    // 4-5. The replies.
    generate_moves();
    std::int32_t best = -SCORE_INFINITE;
    std::int32_t k = 0;
    for (int index = pick_next_move(); index != NO_MOVE; index = pick_next_move()) {
        const Move m = move_stack[index];
        make_move(index);
        hash_prefetch();
        eval_cache_prefetch();
        if (!last_move_legal(c)) {
            unmake_move();
            continue;
        }
        ++k;
        count_one(nodes);
        const std::int32_t g = in_check(pos.side_to_move);
        const std::int32_t n = depth - 2 + (g ? 2 : 0);
        std::int32_t score;
        if (k == 1) {
            score = -search(-beta, -alpha, n, 1, g);
        } else {
            if (use_lmr && depth >= 6 && g == 0 && c == 0 && m.castle == 0 && m.promotion == 0 &&
                m.captured == 0 && k >= 8 && current_move_score < history_max && !advanced_pawn_move(m)) {
                ++lmr_count;
                score = -search(-alpha - 1, -alpha, n - 2, 1, g);
            } else {
                score = alpha + 1;  // no reduced search: go straight to the full one
            }
            score = verify_later_move(score, alpha, beta, n, g);
        }
        unmake_move();
        if (stop_search) return beta;

        if (score > best) {
            best_move.from = m.from;
            best_move.to = m.to;
            best = score;
            if (score > alpha) {
                update_history(m.from, m.to, depth / 2, false);
                if (score >= beta) {
                    if (score == beta) whole_pv_update(m);
                    update_killers(m.from, m.to, score, m.captured, m.promotion);
                    store_hash(score, alpha, beta, depth, best_move);
                    return score;
                }
                update_pv(m);
                alpha = score;
            } else if (score == alpha) {
                whole_pv_update(m);
            }
        }
    }

    // 6-8. Stopped, mated, stalemated, or a result for the table.
    if (stop_search) return beta;
    if (k == 0) return c ? 1 - SCORE_MATE : 0;
    store_hash(best, alpha_in, beta, depth, best_move);
    if (alpha_in < best && best < beta) pv_store_save();
    return best;
}
