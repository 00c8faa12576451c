// search/uci_report.cpp: what a UCI interface is told of a search: the lines as
// they come, mates as mates, and one closing line before the bestmove with the
// figures of the whole search.
#include <cinttypes>
#include <cstdio>

#include "platform/platform.h"
#include "search/search.h"

namespace {

enum class Outcome { NOTHING, SEARCHED, MATED, STALEMATE };

// The last search as the closing line tells it.
struct Report {
    Outcome outcome;
    bool line_reported;                       // a line was printed during the search
    std::int32_t depth, score, bound;         // of that line
    std::array<ShortMove, MAX_PLY + 1> line;  // its moves, ended by from 0
    std::int64_t nodes;                       // main and quiescence nodes of the whole search
    std::int32_t elapsed_ms, sel_depth;       // at its end
};
Report report;

std::int32_t elapsed_now() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(now_ms()) -
                                     static_cast<std::uint32_t>(search_start_ms));
}

std::int64_t nodes_now() { return static_cast<std::int64_t>(nodes) + qnodes; }

// Permille of the table's slots in use, from its first thousand.
int hash_permille() {
    const std::uint64_t sample = hash_entries < 1000 ? hash_entries : 1000;
    std::uint64_t used = 0;
    for (std::uint64_t i = 0; i < sample; ++i)
        if (hash_table[i].bound != 0) ++used;
    return static_cast<int>(used * 1000 / sample);
}

// Plays m from the list of the current ply (the root list as it stands at ply
// 0, which must not be made afresh during a search; a new list deeper down).
// False, with nothing played, when m is not a legal move there.
bool play_line_move(const ShortMove& m) {
    if (pos.ply > 0) generate_moves();
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i) {
        const Move& c = move_stack[i];
        if (c.from != m.from || c.to != m.to || c.promotion != m.promotion) continue;
        make_move(i);
        if (last_move_legal()) return true;
        unmake_move();
        return false;
    }
    return false;
}

bool side_to_move_mated() { return in_check(pos.side_to_move) && !has_legal_move(); }

// The plies of line when it is legal and ends in checkmate, else 0.
int line_mate_plies(const ShortMove* line) {
    int played = 0;
    while (played < MAX_PLY - 1 && line[played].from != 0 && play_line_move(line[played])) ++played;
    const bool mate = played > 0 && line[played].from == 0 && side_to_move_mated();
    for (int i = 0; i < played; ++i) unmake_move();
    return mate ? played : 0;
}

void print_moves(const ShortMove* line) {
    for (int i = 0; i < MAX_PLY && line[i].from != 0; ++i) {
        char from[3], to[3];
        const int promotion = line[i].promotion;
        std::printf(" %s%s", square_name(line[i].from, from), square_name(line[i].to, to));
        if (promotion >= KNIGHT && promotion <= QUEEN) std::printf("%c", PROMOTION_LETTERS[promotion]);
    }
}

void print_info(int depth, int sel, int score, bool scored, int bound, int multipv_rank, std::int64_t total,
                std::int32_t elapsed, const ShortMove* line) {
    std::printf("info depth %d seldepth %d", depth, sel > depth ? sel : depth);
    if (multipv_rank > 0) std::printf(" multipv %d", multipv_rank);
    char score_text[32] = "";
    if (scored) uci_score_text(score, line, score_text, sizeof score_text);
    std::printf("%s", score_text);
    if (score_text[0] != '\0' && bound == BOUND_UPPER) std::printf(" upperbound");
    if (score_text[0] != '\0' && bound == BOUND_LOWER) std::printf(" lowerbound");
    std::printf(" nodes %" PRId64 " nps %" PRId64 " time %d hashfull %d pv", total,
                total * 1000 / (elapsed < 1 ? 1 : elapsed), elapsed, hash_permille());
    print_moves(line);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

void uci_score_text(int score, const ShortMove* line, char* text, int size) {
    const int magnitude = score < 0 ? -score : score;
    int plies = 0;  // to the mate, from the root
    if (magnitude > MATE_BOUND) {
        plies = SCORE_MATE - magnitude;
    } else if (magnitude >= HASH_BOUND_CLAMP) {
        // A bound from the table: a mate, at a distance only a line that ends
        // in mate can tell. The side that mates moves last: an odd length when
        // the side to move at the root mates, an even one when it is mated.
        plies = line_mate_plies(line);
        if (plies % 2 != (score > 0 ? 1 : 0)) plies = 0;
        if (plies == 0) {
            text[0] = '\0';
            return;
        }
    } else {
        std::snprintf(text, static_cast<std::size_t>(size), " score cp %d", score);
        return;
    }
    std::snprintf(text, static_cast<std::size_t>(size), " score mate %d",
                  score > 0 ? (plies + 1) / 2 : -(plies / 2));
}

void uci_report_begin() {
    report.outcome = Outcome::NOTHING;
    report.line_reported = false;
}

void uci_report_no_moves(bool mated) { report.outcome = mated ? Outcome::MATED : Outcome::STALEMATE; }

void uci_report_end() {
    report.outcome = Outcome::SEARCHED;
    report.nodes = nodes_now();
    report.elapsed_ms = elapsed_now();
    report.sel_depth = sel_depth;
}

void uci_print_line(int depth, int score, int bound, int multipv_rank) {
    if (multipv_rank <= 1) {
        report.line_reported = true;
        report.depth = depth;
        report.score = score;
        report.bound = bound;
        int i = 0;
        for (; i < MAX_PLY && whole_pv[0][i].from != 0; ++i) report.line[i] = whole_pv[0][i];
        report.line[i] = ShortMove{};
    }
    print_info(depth, sel_depth, score, true, bound, multipv_rank, nodes_now(), elapsed_now(),
               whole_pv[0].data());
}

void uci_report_choice(int depth, int score, const Move& m, const ShortMove& reply) {
    report.line_reported = true;
    report.depth = depth;
    report.score = score;
    report.bound = BOUND_EXACT;
    report.line[0] = ShortMove{};
    report.line[0].from = m.from;
    report.line[0].to = m.to;
    report.line[0].promotion = static_cast<std::int8_t>(m.promotion);
    report.line[1] = reply;
    report.line[2] = ShortMove{};
}

void uci_print_closing_line() {
    switch (report.outcome) {
        case Outcome::NOTHING:
            return;
        case Outcome::MATED:
            std::printf("info depth 0 score mate 0\n");
            return;
        case Outcome::STALEMATE:
            std::printf("info depth 0 score cp 0\n");
            return;
        case Outcome::SEARCHED:
            break;
    }
    const int rank = multi_pv > 1 ? 1 : 0;
    const ShortMove& first = report.line[0];
    if (report.line_reported && first.from == best_root_move.from && first.to == best_root_move.to &&
        first.promotion == best_root_move.promotion) {
        print_info(report.depth, report.sel_depth, report.score, true, report.bound, rank, report.nodes,
                   report.elapsed_ms, report.line.data());
        return;
    }
    // Stopped before any line was whole, or the last line is not the move's:
    // the move to be played, unscored, so that the line begins with the bestmove.
    std::array<ShortMove, 2> line{};
    line[0].from = best_root_move.from;
    line[0].to = best_root_move.to;
    line[0].promotion = static_cast<std::int8_t>(best_root_move.promotion);
    print_info(report.line_reported ? report.depth : 0, report.sel_depth, 0, false, BOUND_EXACT, rank,
               report.nodes, report.elapsed_ms, line.data());
}
