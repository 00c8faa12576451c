// search/search.cpp: the main alpha-beta search below ply 1.
//
// A fail-soft principal-variation search over the one position, in half-ply
// depths (2 per ply), with draw detection, mate-distance pruning, the hash
// table, razoring, static and verified null-move pruning, internal iterative
// deepening, futility pruning, late-move reductions and extensions.
#include "search/search.h"

#include "eval/eval.h"

std::array<std::uint8_t, MAX_PLY + 1> check_at;
ShortMove last_best_move;

// clang-format off
// Margins by remaining depth in half-plies.
constexpr std::array<std::int32_t, 8> STATIC_NULL_MARGIN = {
    128, 128, 200, 250, 300, 350, 400, 400};
constexpr std::array<std::int32_t, 13> FUTILITY_MARGIN_FEW = {  // fewer than 5 pieces on the board
    0, 0, 150, 200, 200, 400, 400, 400, 400, 600, 600, 700, 700};
constexpr std::array<std::int32_t, 13> FUTILITY_MARGIN = {
    0, 0, 150, 150, 150, 150, 400, 400, 400, 550, 550, 650, 650};
// clang-format on

// Razoring drops a node whose static score lies this far below beta, plus a
// little more per half-ply of depth, when a capture search agrees.
constexpr std::int32_t RAZOR_MARGIN = 336, RAZOR_MARGIN_PER_DEPTH = 32;
// Windows reaching beyond this are about mates: no pruning on static scores there.
constexpr std::int32_t MATE_WINDOW = 16000;

bool advanced_pawn_move(const Move& m) {
    const std::int32_t piece = pos.board[m.to];
    const std::int32_t rank = RANK_OF[m.to];
    if (piece == PAWN) {
        if (rank == 7) return true;
        return rank == 6 && pos.board[m.to + 10] != -PAWN && pos.board[m.to + 9] != -PAWN &&
               pos.board[m.to + 11] != -PAWN;
    }
    if (piece == -PAWN) {
        if (rank == 2) return true;
        return rank == 3 && pos.board[m.to - 10] != PAWN && pos.board[m.to - 9] != PAWN &&
               pos.board[m.to - 11] != PAWN;
    }
    return false;
}

std::int32_t null_move_reduction(std::int32_t depth, std::int32_t eval, std::int32_t beta) {
    if (pos.white_piece_count + pos.black_piece_count < 6) return depth / 12 + 3;
    std::int32_t r = depth <= 10 ? 3 : depth / 8 + 3;
    if (beta < eval - 99) r += 1;
    return r;
}

std::int32_t late_move_reduction(std::int32_t depth, std::int32_t k) {
    return (k > 11 ? depth / 16 + 2 : 2) + (depth > 7 ? 2 * (k / 16) : 0);
}

std::int32_t verify_later_move(std::int32_t score, std::int32_t alpha, std::int32_t beta, std::int32_t depth,
                               std::int32_t gives_check) {
    if (score <= alpha) return score;
    score = -search(-alpha - 1, -alpha, depth, 1, gives_check);
    if (alpha < score && score < beta) score = -search(-beta, -alpha, depth, 1, gives_check);
    return score;
}

std::int32_t search_extension(const Move& m, std::int32_t gives_check, bool pv_node, std::int32_t depth) {
    const int child_ply = pos.ply;  // m has been made
    // 1. Into a pawn ending by taking a piece: look two plies further.
    if (pos.white_piece_count == 0 && pos.black_piece_count == 0 && m.captured > PAWN) return 4;
    // 2-3. Checks: a whole ply on the principal variation or for a second check
    //      in a row by the same side, half a ply otherwise.
    std::int32_t e = 0;
    if (gives_check) {
        ++check_extension_count;
        if (pv_node || (child_ply > 2 && check_at[child_ply - 2])) return 2;
        e = 1;
    }
    if (child_ply >= iteration + iteration / 2) return e;
    // 4. A pawn reaching its seventh rank.
    const std::int32_t piece = pos.board[m.to];
    if ((piece == PAWN || piece == -PAWN) && (RANK_OF[m.to] == 7 || RANK_OF[m.to] == 2))
        e = gives_check ? 2 : 1;
    // 5. Recapturing an equal piece on the square just taken on.
    if (pv_node && child_ply > 2 && depth <= 17 && m.captured > PAWN) {
        const HistoryEntry& before = pos.history[pos.history_count - 2];
        if (before.captured > PAWN && before.to == m.to &&
            ORDER_VALUE[before.captured] == ORDER_VALUE[m.captured])
            e += 1;
    }
    return e;
}

// The null move: the side to move passes. It edits only the fields it needs and
// saves them for null_move_undo; ply does not change.
struct NullMoveUndo {
    std::uint64_t key;
    std::int32_t fifty, side, ep_square, history_count;
};

static NullMoveUndo null_move_make() {
    const NullMoveUndo undo = {pos.hash_key, pos.fifty_move_counter, pos.side_to_move, pos.ep_square,
                               pos.history_count};
    HistoryEntry& entry = pos.history[pos.history_count];
    entry = HistoryEntry{};
    entry.key = pos.hash_key;
    entry.fifty = pos.fifty_move_counter;
    entry.prev_ep_square = pos.ep_square;
    if (pos.ep_square != 0) pos.hash_key ^= ep_key[pos.ep_square];
    pos.side_to_move = -pos.side_to_move;
    pos.hash_key ^= side_key;
    ++pos.fifty_move_counter;
    pos.ep_square = 0;
    ++pos.history_count;
    return undo;
}

static void null_move_undo(const NullMoveUndo& undo) {
    pos.fifty_move_counter = undo.fifty;
    pos.side_to_move = undo.side;
    pos.hash_key = undo.key;
    pos.ep_square = undo.ep_square;
    pos.history_count = undo.history_count;
}

// True when the position occurred before since the last capture or pawn move;
// the game's own moves count as well as the search line's.
static bool repeated() {
    const int f = pos.fifty_move_counter;
    if (f <= 0) return false;
    int first = pos.history_count - f;
    if (first < 0) first = 0;
    for (int i = first; i < pos.history_count; ++i)
        if (pos.history[i].key == pos.hash_key) return true;
    return false;
}

std::int32_t search(std::int32_t alpha, std::int32_t beta, std::int32_t depth, std::int32_t null_ok,
                    std::int32_t check_state) {
    const int p = pos.ply;
    const std::int32_t alpha_in = alpha, beta_in = beta;

    // 1-2. An empty line and no best move yet; are we in check?
    pv_clear_row(p);
    if (p > sel_depth) sel_depth = p;
    ShortMove best_move{};
    const std::int32_t c = check_state == 2 ? in_check(pos.side_to_move) : check_state;

    // 3-4. The horizon and the end of the per-ply tables.
    if (c == 0 && depth < 2) return quiesce(alpha, beta, 0, 0);
    if (p > MAX_PLY - 1) return evaluate(alpha, beta);

    // 5-6. Draws: one repetition is enough, and the fifty-move rule.
    if (repeated()) return 0;
    if (pos.fifty_move_counter > 99) return 0;

    // 7. Mate-distance pruning: no line from here beats a mate already in reach.
    if (alpha < p - SCORE_INFINITE) alpha = p - SCORE_INFINITE;
    if (beta > SCORE_MATE - p) beta = SCORE_MATE - p;
    if (alpha >= beta) return alpha;

    // 8. Poll the clock and the input every 8192 moves made (more often under a node limit).
    if ((nodes & poll_mask) == 0 && time_to_stop()) {
        stop_search = true;
        return beta;
    }

    // 9. The hash table may end the node or narrow its window.
    std::int32_t bound;
    const std::int32_t hashed = probe_hash(bound, alpha, beta, depth);
    if (bound == BOUND_UPPER) {
        if (hashed <= alpha) return hashed;
        if (hashed < beta) {
            beta = hashed;
            null_ok = 0;
        }
    } else if (bound == BOUND_LOWER) {
        if (hashed >= beta) return hashed;
        if (hashed > alpha) alpha = hashed;
    } else if (bound == BOUND_EXACT) {
        if (alpha < hashed && hashed < beta) {
            pv_store_load();  // the line behind the score, for whole_pv
            return hashed;
        }
    }
    const std::int32_t loop_alpha = alpha;

    // 10-11. The kind of node and its static score.
    const bool pv_node = beta_in - alpha_in > 1;
    const bool beta_mating = beta < -MATE_WINDOW || beta > MATE_WINDOW;
    const std::int32_t eval = c == 0 ? evaluate(alpha, beta) : 0;
    bool mate_threat = false;
    const std::int32_t own_pieces = pos.side_to_move == WHITE ? pos.white_piece_count : pos.black_piece_count;

    if (c == 0) {
        // 12. Razoring: far below beta at low depth, and captures do not help.
        const bool parent_in_check = p > 0 && check_at[p - 1] != 0;
        if (use_razoring && !parent_in_check && depth <= 4 && hash_move.from == 0 && !pv_node &&
            !beta_mating) {
            const std::int32_t margin = beta - RAZOR_MARGIN - RAZOR_MARGIN_PER_DEPTH * depth;
            if (eval < margin) {
                const std::int32_t v = quiesce(margin - 1, margin, 0, 0);
                if (v < margin) {
                    ++razor_count;
                    return v;
                }
            }
        }

        // 13. Static null move: so far above beta that even a margin keeps it there.
        if (use_static_null && depth < 6 && null_ok && !pv_node && pos.white_piece_count > 1 &&
            pos.black_piece_count > 1 && !beta_mating) {
            const std::int32_t v = eval - STATIC_NULL_MARGIN[depth];
            if (v >= beta) {
                ++static_null_count;
                return v;
            }
        }

        // 14. Null move: if passing still reaches beta, a real move will too.
        //     Deep successes are verified by a reduced search without passing,
        //     which catches zugzwang.
        if (use_null_move && null_ok && depth >= 4 && !pv_node && own_pieces > 0 && !beta_mating &&
            eval >= beta) {
            ++null_tries;
            const NullMoveUndo undo = null_move_make();
            const std::int32_t n = depth - 2 * null_move_reduction(depth, eval, beta);
            std::int32_t v = n < 2 ? -quiesce(-beta, -alpha, 0) : -search(-beta, -alpha, n, 0, 2);
            null_move_undo(undo);
            whole_pv[p][0].from = 0;  // the pass's line, searched at this ply, is no line of this node
            if (v >= beta) {
                ++null_successes;
                if (v >= MATE_BOUND) v = beta;  // a mate found by passing proves nothing
                if (depth < 12) return v;
                if (search(alpha, beta, n, 0, 0) >= beta) return v;
            } else {
                mate_threat = v < -MATE_BOUND;
            }
        }
    }

    // 15-17. Internal iterative deepening: without a move to try first, find one
    //        with a shallower search of this node.
    const std::int32_t iid_depth = pv_node ? 12 : 16;
    if (depth >= iid_depth && hash_move.from == 0 && hash_move.to == 0) {
        const std::int32_t v = search(alpha, beta, pv_node ? depth - 4 : depth >> 1, 0, c);
        if (v >= (beta > MATE_BOUND ? beta : MATE_BOUND) || v < (alpha < -MATE_BOUND ? alpha : -MATE_BOUND))
            return v;
        if (v > alpha && last_best_move.from != 0 && last_best_move.to != 0) {
            hash_move = ShortMove{};
            hash_move.from = last_best_move.from;
            hash_move.to = last_best_move.to;
        }
    }

    // 18. Futility: a node whose static score plus a margin stays below alpha
    //     drops its quiet moves.
    bool futile = false;
    std::int32_t futility_value = 0;
    if (c == 0 && depth < 11 && !pv_node && !mate_threat) {
        futility_value =
            eval + (pos.white_piece_count + pos.black_piece_count < 5 ? FUTILITY_MARGIN_FEW[depth]
                                                                      : FUTILITY_MARGIN[depth]);
        futile = futility_value < alpha;
    }

    // 19-20. The move loop.
    generate_moves();
    std::int32_t best = -SCORE_INFINITE;
    std::int32_t k = 0;  // legal moves so far, futility-pruned ones included
    for (int index = pick_next_move(); index != NO_MOVE; index = pick_next_move()) {
        const Move m = move_stack[index];
        make_move(index);
        hash_prefetch();
        eval_cache_prefetch();
        if (!last_move_legal(c)) {
            unmake_move();
            continue;
        }
        count_one(nodes);
        ++k;
        const std::int32_t g = in_check(pos.side_to_move);
        check_at[p + 1] = static_cast<std::uint8_t>(g);
        const std::int32_t e = search_extension(m, g, pv_node, depth);
        if (e > 0) ++extension_count;

        // Quiet, late, unextended moves that are neither the hash move nor a
        // killer, once some move has shown the node is not lost.
        const bool prunable = c == 0 && !mate_threat && k > 1 && e == 0 && current_move_score < history_max &&
                              best >= (p + 1) - SCORE_MATE && m.castle == 0 && m.promotion == 0 &&
                              !(m.from == hash_move.from && m.to == hash_move.to);
        if (use_futility && futile && prunable && !advanced_pawn_move(m)) {
            ++futility_count;
            unmake_move();
            if (futility_value > best) best = futility_value;
            continue;
        }

        const std::int32_t n = depth + e - 2;
        std::int32_t score;
        if (k == 1 || best == -SCORE_INFINITE) {
            score = -search(-beta, -alpha, n, 1, g);
        } else {
            if (use_lmr && prunable && current_move_score < history_max && depth >= 6 &&
                k >= (pv_node ? 8 : 4) && !advanced_pawn_move(m)) {
                ++lmr_count;
                score = -search(-alpha - 1, -alpha, n - late_move_reduction(depth, k), 1, g);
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
            last_best_move = best_move;
            best = score;
            if (score > alpha) {
                update_history(m.from, m.to, depth, true);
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

    // 21-24. Stopped, mated, stalemated, or a result for the table.
    if (stop_search) return beta;
    if (k == 0) return c ? p - SCORE_MATE : 0;
    store_hash(best, loop_alpha, beta, depth, best_move);
    if (loop_alpha < best && best < beta) pv_store_save();  // exact: the table may hand out this score
    return best;
}
