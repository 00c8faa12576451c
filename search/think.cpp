// search/think.cpp: iterative deepening, the root move loop and the search output.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "eval/eval.h"
#include "platform/platform.h"
#include "position/protocol.h"
#include "search/search.h"

std::int32_t search_root_move(int i, std::int32_t alpha, std::int32_t beta, std::int32_t depth) {
    make_move(ply_start[0] + i);
    const std::int32_t s =
        use_reply_search ? -search_reply(-beta, -alpha, depth) : -search(-beta, -alpha, depth, 1, 2);
    unmake_move();
    return s;
}

namespace {

// What one search knows about its root.
std::int32_t legal_root_moves;
std::array<std::int32_t, MAX_PLY + 2> best_changes;  // per iteration: changes of the best root move
bool root_stable;  // the best root move has not changed in an iteration of 4 plies or more

// The one spare counter of the statistics block; no search step counts it.
constexpr std::int32_t SPARE_COUNTER = 0;

void say(const char* format, ...) {
    if (search_quiet) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void flush_output() {
    if (!search_quiet) std::fflush(stdout);
}

std::int32_t elapsed_ms() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(now_ms()) -
                                     static_cast<std::uint32_t>(search_start_ms));
}

// Main-search and quiescence nodes; the sum of two 32-bit counters may not fit in one.
std::int64_t total_nodes() { return static_cast<std::int64_t>(nodes) + qnodes; }

Move& root_move(int i) { return move_stack[ply_start[0] + i]; }
int root_move_count() { return ply_start[1] - ply_start[0]; }

// The console's texts: Spanish lines for a person, when no protocol drives the program.
bool console_output() { return !xboard_mode && !uci_mode; }

void reset_statistics() {
    nodes = qnodes = 0;
    sel_depth = 0;
    razor_count = static_null_count = null_tries = null_successes = 0;
    futility_count = lmr_count = check_extension_count = extension_count = 0;
    hash_probes = hash_hits = 0;
    eval_cache_hits = lazy_exits = full_evaluations = 0;
}

// UCI searchmoves: only the listed moves stay in the root list, in their order.
void keep_search_moves() {
    if (search_move_count <= 0) return;
    int kept = 0;
    for (int i = 0; i < root_move_count(); ++i) {
        const Move m = root_move(i);
        for (int j = 0; j < search_move_count; ++j)
            if (search_moves[j].from == m.from && search_moves[j].to == m.to &&
                search_moves[j].promotion == m.promotion) {
                root_move(kept++) = m;
                break;
            }
    }
    ply_start[1] = ply_start[0] + kept;
    ++list_serial[0];
    move_count = ply_start[1];
}

// A mate score ends the search, unless a UCI "go mate N" asks for a shorter mate.
bool mate_ends_search(std::int32_t score) {
    return mate_limit_moves <= 0 || SCORE_MATE - score <= 2 * mate_limit_moves - 1;
}

// The reply expected to the best root move: the second move of the line just
// written to row 0. The line of a search cut short is not whole: the reply of
// the last whole one stays, and so does the reply to the same best move when
// the new line ends after it (a re-search cut off at the reply).
void remember_ponder_move() {
    static ShortMove answered;  // the best move ponder_move replies to
    if (stop_search) return;
    const ShortMove& best = pv[0][0];
    if (pv[0][1].from != 0)
        ponder_move = pv[0][1];
    else if (best.from != answered.from || best.to != answered.to || best.promotion != answered.promotion)
        ponder_move = ShortMove{};
    answered = best;
}

// UCI: the root move being searched, once the search has run a second.
void print_current_move(int i) {
    if (search_quiet || elapsed_ms() < 1000) return;
    char text[16];
    std::printf("info currmove %s currmovenumber %d\n", xboard_move_text(root_move(i), text), i + 1);
    std::fflush(stdout);
}

// Marks the illegal root moves, counts the legal ones, and sorts the list by
// score with the exchange sort whose order the root relies on (equal scores
// never swap).
void prepare_root_moves() {
    const int n = root_move_count();
    legal_root_moves = 0;
    for (int i = 0; i < n; ++i) {
        make_move(ply_start[0] + i);
        if (last_move_legal())
            ++legal_root_moves;
        else
            root_move(i).score = -SCORE_INFINITE;
        unmake_move();
    }
    // Highest score first: each move in turn is carried down the moves sorted
    // so far and trades places with every lower-scored one it meets, so moves
    // of equal score keep the order this exchange has always given them.
    Move* const list = &root_move(0);
    for (int i = 1; i < n; ++i) {
        Move carried = list[i];
        for (int j = 0; j < i; ++j)
            if (carried.score > list[j].score) std::swap(carried, list[j]);
        list[i] = carried;
    }
}

void print_statistics() {
    const std::int32_t hash_q = hash_probes < 200 ? 1 : hash_probes / 100;
    const std::int32_t null_q = null_tries < 200 ? 1 : null_tries / 100;
    const std::int64_t total = total_nodes();
    // One call for the whole block: the console prints it after every move.
    say("\n\n  Razoring   %9d    Nul_estatic %9d\n"
        "  Futility   %9d    LMR         %9d   En prueba     %9d\n"
        "  Extensores %9d    Ex_jaque    %9d \n"
        "  Hash_prob  %9d    Hash_exito  %9d   %2d%%\n"
        "  Nulos_prob %9d    Nulos_exito %9d   %2d%%\n"
        "  Eval_hash  %9d    Eval_lazy   %9d   Eval_completa %9d\n"
        "  Nodos      %9d    Qnodos      %9d   Total_nodos   %9" PRId64 "\n",
        razor_count, static_null_count,
        futility_count, lmr_count, SPARE_COUNTER,
        extension_count, check_extension_count,
        hash_probes, hash_hits, hash_hits / hash_q,
        null_tries, null_successes, null_successes / null_q,
        eval_cache_hits, lazy_exits, full_evaluations,
        nodes, qnodes, total);
}

// Steps 1 to 7 of a search: the root list, then iteration after iteration until
// a time rule, a mate, the depth limit or a stop ends it. Returns false when the
// position has no legal move (the message has been printed); otherwise root
// move 0 is the move to play and *score its last score.
bool search_root(std::int32_t* final_score) {
    // 1. Start the clock; fresh killers and history; the root moves.
    stop_search = false;
    search_start_ms = now_ms();
    deadline_ms = static_cast<std::int32_t>(static_cast<std::uint32_t>(search_start_ms) +
                                            static_cast<std::uint32_t>(search_time_ms));
    pos.ply = 0;
    clear_move_ordering();
    generate_moves();
    keep_search_moves();
    ponder_move = ShortMove{};
    const bool clock_kept = search_limit_ms < NO_TIME_LIMIT_MS || fixed_move_time;
    // A node limit shorter than the poll interval is polled at every node: go
    // nodes 10 stops after about ten nodes, not at the end of the first interval.
    if (search_node_limit > 0)
        poll_mask = search_node_limit <= NODE_LIMIT_POLL_MASK ? 0 : NODE_LIMIT_POLL_MASK;
    else
        poll_mask = clock_kept ? CLOCK_POLL_MASK : POLL_MASK;

    // 2. The book, looked up before the list is reordered.
    const int book_index = book_move_index();
    Move book{};
    if (book_index >= 0) book = root_move(book_index);

    // 3-5. Legality, order, and the end of the game.
    prepare_root_moves();
    if (legal_root_moves == 0) {
        // A UCI interface learns it from an info line and the move 0000.
        if (uci_mode) {
            uci_report_no_moves(in_check(pos.side_to_move) != 0);
            return false;
        }
        if (in_check(pos.side_to_move)) {
            if (!xboard_mode) say("\n MATE!!...\n");
        } else {
            say(xboard_mode ? "1/2-1/2 {Stalemate}\n" : "\n TABLAS AHOGADO!!...\n");
        }
        flush_output();
        return false;
    }

    // 6. Fresh statistics.
    reset_statistics();
    pos.ply = 0;
    iteration = 1;
    root_stable = true;
    std::int32_t score = 0, alpha = -SCORE_INFINITE, beta = SCORE_INFINITE;
    // A line holds at most MAX_PLY moves, so no iteration goes deeper than that.
    const std::int32_t depth_limit = max_depth < MAX_PLY ? max_depth : MAX_PLY;
    const int n = root_move_count();

    // 7. Iterations.
    while (iteration <= depth_limit) {
        extended_time = false;
        best_changes[iteration] = 0;
        if (book_index >= 0) {
            root_move(0) = book;
            score = 0;
            break;
        }
        // Read afresh each time: a UCI ponderhit gives a ponder search its budget.
        const std::int32_t elapsed = elapsed_ms();
        const std::int64_t budget = search_time_ms;
        // No iteration starts after 60 % of the budget, unless the budget is a
        // fixed time per move, which is all spent.
        const std::int64_t start_limit = fixed_move_time ? budget : budget * 60 / 100;
        if (iteration == 1) {
            if (stop_search) {
                score = -SCORE_INFINITE;
                break;
            }
            alpha = -SCORE_INFINITE;
            beta = SCORE_INFINITE;
            if (elapsed >= start_limit && !pondering) break;
        } else {
            // The window: the 100 centipawns below the last score.
            alpha = score - 100 > -SCORE_INFINITE ? score - 100 : -SCORE_INFINITE;
            beta = score < SCORE_INFINITE ? score : SCORE_INFINITE;
            if (stop_search) break;
            if (iteration > 8 && best_changes[iteration - 1] > 1 && !pondering) {
                // The best move kept changing: this iteration may use the whole budget.
                extended_time = true;
                if (elapsed > budget) break;
            } else if (elapsed >= start_limit && !pondering) {
                break;
            }
        }
        if (legal_root_moves == 1 && iteration > 4) break;
        // Easy recapture: the opponent has just taken a rook or a queen, we take
        // one back, and the choice has held for ten iterations.
        const int last = pos.history_count - 1;
        if (!analyze_mode && !pondering && !fixed_move_time && root_stable && iteration > 10 &&
            root_move(0).captured > BISHOP && last >= 0 && root_move(0).captured == pos.history[last].captured &&
            elapsed >= budget / 8)
            break;

        const std::int32_t depth = 2 * iteration - 2;
        if (multi_pv > 1) {
            // Several lines: an interrupted iteration leaves the last whole one standing.
            bool changed = false;
            if (!multipv_iteration(depth, legal_root_moves, &alpha, &changed)) break;
            if (changed) {
                ++best_changes[iteration];
                if (iteration >= 4) root_stable = false;
            }
            remember_ponder_move();
            if (alpha > MATE_BOUND && mate_ends_search(alpha)) iteration = depth_limit;
            ++iteration;
            score = alpha;
            continue;
        }
        for (int i = 0; i < n && !stop_search; ++i) {
            pv[0][0].from = 0;
            if (console_output()) {
                char text[16];
                say(" Ply (%2d)  Analizando..(%d) %s \r  ", iteration, i + 1, console_move_text(root_move(i), text));
            }
            if (alpha > MATE_BOUND - 1 && iteration > 4 && mate_ends_search(alpha)) {  // a mate is in hand
                iteration = depth_limit;
                break;
            }
            make_move(ply_start[0] + i);
            const bool legal = last_move_legal();
            unmake_move();
            if (!legal) continue;
            if (uci_mode) print_current_move(i);

            first_root_move = i == 0;
            std::int32_t s = search_root_move(i, alpha, beta, depth);
            if (i == 0) {
                // The first move gets an exact score, re-searched outside the
                // window when it falls out.
                if (s <= alpha)
                    s = search_root_move(0, -SCORE_INFINITE, s, depth);
                else if (s >= beta)
                    s = search_root_move(0, s, SCORE_INFINITE, depth);
                alpha = s;
                beta = s + 1;
                update_pv(root_move(0));
                remember_ponder_move();
                if (iteration > 5 || uci_mode) print_thinking_line(iteration, s);
                if (s > MATE_BOUND && mate_ends_search(s)) {
                    iteration = depth_limit;
                    break;
                }
            } else if (s > alpha) {
                // A later move beat the null window: is it really better?
                const std::int32_t s2 = search_root_move(i, s, SCORE_INFINITE, depth);
                if (s2 > alpha) {
                    beta = s2 + 1;
                    update_pv(root_move(i));
                    remember_ponder_move();
                    // Below s the two searches disagree, and s2 is only the bound the re-search found.
                    // A re-search cut short leaves s2 = s, the lower bound the null window proved,
                    // and the move will be played: a UCI interface is told its line as that bound.
                    const int bound = stop_search ? BOUND_LOWER : s2 < s ? BOUND_UPPER : BOUND_EXACT;
                    if (iteration > 5 || uci_mode) print_thinking_line(iteration, s2, bound);
                    const Move leader = root_move(i);
                    for (int j = i; j > 0; --j) root_move(j) = root_move(j - 1);
                    root_move(0) = leader;
                    ++best_changes[iteration];
                    if (iteration >= 4) root_stable = false;
                    alpha = s2;
                } else {
                    alpha = s;
                    beta = SCORE_INFINITE;
                }
            }
        }
        ++iteration;
        score = alpha;
    }
    if (book_index < 0) uci_report_end();
    *final_score = score;
    return true;
}

}  // namespace

void think() {
    best_root_move = Move{};
    uci_report_begin();
    if (game_too_long()) {
        say(uci_mode      ? "info string The game is too long to search\n"
            : xboard_mode ? "tellusererror Game too long\n"
                          : "\n Partida demasiado larga: no caben más jugadas.\n");
        flush_output();
        return;
    }
    for (;;) {
        std::int32_t score = 0;
        strength_begin_search();
        const bool searched = search_root(&score);
        strength_end_search(searched, &score);  // a level chooses its own move
        if (!searched) return;

        // A UCI interface is told the move by the UCI loop, which also plays
        // nothing: the interface sends the position again.
        if (uci_mode) {
            if (book_move_from_file)
                say("info string book move, weight %d of %d\n", book_move_weight, book_total_weight);
            best_root_move = root_move(0);
            return;
        }

        if (xboard_mode) {
            // 8. Analysis and pondering play nothing; after its own move the
            //    engine may go on thinking on the opponent's time.
            if (pondering || analyze_mode) return;
            if (book_move_from_file)  // a thinking line for the interface's engine output
                say("0 0 0 0 book move, weight %d of %d\n", book_move_weight, book_total_weight);
            print_root_move(0);
            make_move(ply_start[0]);
            if (ponder_enabled && moves_to_go > 2 && !game_too_long()) {
                pondering = 1;
                continue;
            }
            return;
        }

        // 9. The console: the move, a mate announcement, the statistics.
        const std::int32_t seconds = elapsed_ms() / 1000;
        say("\n\n  Mi jugada: ");
        print_root_move(0);
        if (book_move_from_file) say("  (libro, peso %d de %d)", book_move_weight, book_total_weight);
        make_move(ply_start[0]);
        if (score > SCORE_MATE - 30) {
            if (SCORE_MATE - score > 2)
                say("  MATE en %d  ", (SCORE_MATE - 1 - score) / 2);
            else
                say(pos.side_to_move == BLACK ? "  blancas ganan JAQUE MATE   "
                                              : "  negras ganan JAQUE MATE   ");
        }
        print_statistics();
        const std::int64_t total = total_nodes();
        say("\n  Crono = %ld seg, Pos/Seg = %" PRId64 "\n", static_cast<long>(seconds),
            total / (seconds < 1 ? 1 : seconds));
        if (!position_from_fen && !search_quiet) print_board();
        flush_output();
        return;
    }
}

void print_root_move(int index) {
    if (search_quiet) return;
    const Move& m = root_move(index);
    char text[16];
    if (xboard_mode) {
        std::printf("move %s  \n", xboard_move_text(m, text));
        std::fflush(stdout);
    } else {
        std::printf("%s", console_move_text(m, text));
    }
}

void print_thinking_line(int depth, int score, int bound, int multipv_rank) {
    if (search_quiet) return;
    if (uci_mode) {
        // A stopped line's score means nothing, unless it is the bound the line is marked with.
        if (!stop_search || bound == BOUND_LOWER) uci_print_line(depth, score, bound, multipv_rank);
        return;
    }
    if (stop_search) {
        std::printf("\n");
        return;
    }
    const std::int32_t e = elapsed_ms();
    const std::int32_t t = e / 1000;
    std::int32_t minutes = 0, seconds = t;
    if (t > 60) {
        minutes = e / 60000;
        seconds = t - 60 * minutes;
    }
    const std::int64_t total = total_nodes();
    char text[16];
    if (xboard_mode) {
        std::printf("%d %6d %d %" PRId64 "    ", depth, score, elapsed_ms() / 10, total);
        std::fflush(stdout);
        for (int i = 0; i < 12 && pv[0][i].from != 0; ++i)
            std::printf("%s", pv_move_text(pv[0][i], true, text));
        std::printf("\n");
        std::fflush(stdout);
    } else {
        std::printf("                                                    \r");
        std::printf("%2d)  %2d:%2d  %5.2f %7" PRId64 " n/s  ", depth, minutes, seconds, score / 100.0,
                    total / (t < 1 ? 1 : t));
        for (int i = 0; i < 8 && pv[0][i].from != 0; ++i)
            std::printf("%s", pv_move_text(pv[0][i], false, text));
        std::printf("\n");
    }
}
