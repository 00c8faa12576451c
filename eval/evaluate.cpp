// eval/evaluate.cpp: the evaluation driver. It classifies the phase, answers the
// cheap cases (bare material, lazy exit, cache, special endings) before any
// per-piece work, then sums the piece terms and the material-balance terms of
// the middlegame or the endgame variant.
#include <cstdlib>

#include "eval/eval_terms.h"

std::int32_t eval_cache_hits, lazy_exits, full_evaluations;
EvalState es;

namespace {

// Non-pawn material above which the game counts as an opening (development is
// scored, the lazy margin is tight) and at or below which a side is in the endgame.
constexpr std::int32_t OPENING_NONPAWN = 2170;
constexpr std::int32_t ENDGAME_NONPAWN = 1700;

// The lazy margin bounds what the positional terms can add to the material
// balance; with most pieces still on the board they move the score less.
constexpr std::int32_t LAZY_MARGIN_OPENING = 350;
constexpr std::int32_t LAZY_MARGIN = 520;

std::uint32_t cache_index() { return static_cast<std::uint32_t>(pos.hash_key) & (EVAL_CACHE_ENTRIES - 1); }

// A pawn count as an index of the pawn adjustment tables.
int pawn_index(int count) { return count < 0 ? 0 : (count > 8 ? 8 : count); }

// Fills the piece lists and the queen squares from each colour's set of men,
// a1..h8, finds the pawn structure and zeroes what the piece terms count and record.
void build_piece_lists() {
    es.white_pieces.count = es.black_pieces.count = 0;
    es.white_queen_square = es.black_queen_square = 0;
    reset_piece_tallies();

    // A legal position has at most 16 men a side; anything beyond is not listed.
    constexpr std::int32_t LIST_LIMIT = 16;
    std::uint64_t white_pawns = 0, black_pawns = 0;
    for (std::uint64_t men = pos.white_men; men != 0; men &= men - 1) {
        const int cell = lowest_cell(men), piece = pos.board[cell];
        if (piece == PAWN) {
            white_pawns |= men & (0 - men);
            continue;
        }
        if (es.white_pieces.count < LIST_LIMIT) es.white_pieces.cells[es.white_pieces.count++] = cell;
        if (piece == QUEEN) es.white_queen_square = cell;
    }
    for (std::uint64_t men = pos.black_men; men != 0; men &= men - 1) {
        const int cell = lowest_cell(men), piece = pos.board[cell];
        if (piece == -PAWN) {
            black_pawns |= men & (0 - men);
            continue;
        }
        if (es.black_pieces.count < LIST_LIMIT) es.black_pieces.cells[es.black_pieces.count++] = cell;
        if (piece == -QUEEN) es.black_queen_square = cell;
    }
    pawn_structure(white_pawns, black_pawns);
}

// The sum of the middlegame (or endgame) terms of every piece in one piece list.
std::int32_t score_pieces(const PieceList& list, int side, bool endgame) {
    std::int32_t score = 0;
    for (int i = 0; i < list.count; ++i) {
        const int cell = list.cells[i];
        switch (std::abs(pos.board[cell])) {
            case KNIGHT: score += endgame ? knight_term_eg(cell, side) : knight_term_mg(cell, side); break;
            case BISHOP: score += endgame ? bishop_term_eg(cell, side) : bishop_term_mg(cell, side); break;
            case ROOK: score += endgame ? rook_term_eg(cell, side) : rook_term_mg(cell, side); break;
            case QUEEN: score += endgame ? queen_term_eg(cell, side) : queen_term_mg(cell, side); break;
            case KING: score += endgame ? king_term_eg(cell, side) : king_term_mg(cell, side); break;
            default: break;
        }
    }
    return score;
}

// The special endings of the endgame, chosen on the material sums. Sets
// *handled and returns the recogniser's final score when one applies; may set
// pawnless_ending or pawn_only_ending for the general endgame terms.
std::int32_t special_ending(bool* handled) {
    const std::int32_t wm = pos.white_material, bm = pos.black_material;
    *handled = true;
    if (pos.white_pawn_count + pos.black_pawn_count == 0) {
        if (wm == 0 || bm == 0) return wm + bm == 650 ? eval_bishop_knight_mate() : eval_lone_king();
        if (pos.white_piece_count == 1 && pos.black_piece_count == 1) return eval_piece_vs_piece();
        es.pawnless_ending = true;
    } else if (pos.white_piece_count + pos.black_piece_count == 0) {
        if (pos.white_pawn_count + pos.black_pawn_count == 1) return eval_king_pawn();
        es.pawn_only_ending = true;
    }
    const std::int32_t strong = wm > bm ? wm : bm, weak = wm > bm ? bm : wm;
    if (strong == 430 && weak == 0) return eval_bishop_pawn_vs_king();
    if (strong == 430 && weak == 330) return eval_bishop_pawn_vs_bishop();
    if (strong == 990 && weak == 100) return eval_queen_vs_pawn();
    // 620 against 520 is also a knight and three pawns against a rook, or
    // against a knight and two pawns; only the rook ending has this rule.
    if (strong == 620 && weak == 520 && pos.white_pawn_count + pos.black_pawn_count == 1 &&
        pos.white_piece_count == 1 && pos.black_piece_count == 1)
        return eval_rook_pawn_vs_rook();
    *handled = false;
    return 0;
}

// Bonus for the side ahead in non-pawn material, by the size of the lead; with
// equal material a side with two more minor pieces than the other is preferred.
void nonpawn_imbalance(std::int32_t* white_score, std::int32_t* black_score, const std::int32_t (&steps)[3][2],
                       std::int32_t minor_bonus) {
    const std::int32_t d = es.white_nonpawn - es.black_nonpawn;
    for (const auto& step : steps) {
        if (step[0] == 0) break;
        if (d > step[0]) {
            *white_score += step[1];
            return;
        }
        if (d < -step[0]) {
            *black_score += step[1];
            return;
        }
    }
    const std::int32_t m = (es.white_knights + es.white_bishops) - (es.black_knights + es.black_bishops);
    if (m > 1) *white_score += minor_bonus;
    if (m < -1) *black_score += minor_bonus;
}

// The side well ahead in material wants to trade pieces: each piece left costs it 8.
void trade_down(std::int32_t* white_score, std::int32_t* black_score) {
    const std::int32_t pieces = 8 * (pos.white_piece_count + pos.black_piece_count);
    if (pos.white_material - pos.black_material > 199)
        *white_score -= pieces;
    else if (pos.black_material - pos.white_material > 199)
        *black_score -= pieces;
}

void middlegame_terms(std::int32_t* white_score, std::int32_t* black_score) {
    std::int32_t ws = 0, bs = 0;

    // Attack mode: with a queen and more than two pieces a side counts its
    // pieces' hits around the enemy king.
    es.white_attack_mode = es.white_queen_square != 0 && pos.white_piece_count > 2;
    es.black_attack_mode = es.black_queen_square != 0 && pos.black_piece_count > 2;

    // Development matters only while much material is on the board.
    if (es.white_nonpawn >= OPENING_NONPAWN || es.black_nonpawn >= OPENING_NONPAWN) {
        ws += development_term(WHITE);
        bs += development_term(BLACK);
    } else {
        es.white_development = es.black_development = 6;
    }
    ws += king_shelter_term(WHITE);
    bs += king_shelter_term(BLACK);

    ws += score_pieces(es.white_pieces, WHITE, false);
    bs += score_pieces(es.black_pieces, BLACK, false);
    pawn_terms_mg(&ws, &bs);

    constexpr std::int32_t STEPS[3][2] = {{519, 160}, {319, 80}, {189, 50}};
    nonpawn_imbalance(&ws, &bs, STEPS, 50);

    ws += knight_outpost_term(es.white_knight_1, WHITE) + knight_outpost_term(es.white_knight_2, WHITE);
    bs += knight_outpost_term(es.black_knight_1, BLACK) + knight_outpost_term(es.black_knight_2, BLACK);

    if (es.white_bishops > 1) ws += 40;
    if (es.black_bishops > 1) bs += 40;

    const int wp = pawn_index(pos.white_pawn_count), bp = pawn_index(pos.black_pawn_count);
    ws += es.white_rooks * ROOK_PAWN_ADJUST[wp] + es.white_knights * KNIGHT_PAWN_ADJUST[wp];
    bs += es.black_rooks * ROOK_PAWN_ADJUST[bp] + es.black_knights * KNIGHT_PAWN_ADJUST[bp];
    if (es.white_knights >= 2) ws -= 10;
    if (es.black_knights >= 2) bs -= 10;
    if (es.white_rooks >= 2) ws -= 16;
    if (es.black_rooks >= 2) bs -= 16;

    ws += rook_pair_term(WHITE);
    bs += rook_pair_term(BLACK);

    if (es.white_attackers > 1) ws += king_attack_term(WHITE);
    if (es.black_attackers > 1) bs += king_attack_term(BLACK);

    trade_down(&ws, &bs);
    *white_score = ws;
    *black_score = bs;
}

// Drawish material without pawns: two rooks or minor-piece pairs against
// each other, or the two bishops or bishop and knight against a minor piece.
bool pawnless_drawish() {
    const std::int32_t wm = pos.white_material, bm = pos.black_material;
    const auto in = [](std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; };
    if (in(wm, 520, 850) && in(bm, 520, 850)) return true;
    if ((wm == 660 && in(bm, 321, 660)) || (bm == 660 && in(wm, 321, 660))) return true;
    return (wm == 650 && in(bm, 320, 660)) || (bm == 650 && in(wm, 320, 660));
}

void endgame_terms(std::int32_t* x, std::int32_t* white_score, std::int32_t* black_score) {
    std::int32_t ws = score_pieces(es.white_pieces, WHITE, true);
    std::int32_t bs = score_pieces(es.black_pieces, BLACK, true);
    pawn_terms_eg(&ws, &bs);
    ws += 10 * pos.white_pawn_count;
    bs += 10 * pos.black_pawn_count;

    if (es.pawnless_ending && pawnless_drawish()) *x /= 4;

    constexpr std::int32_t STEPS[3][2] = {{319, 50}, {189, 20}, {0, 0}};
    nonpawn_imbalance(&ws, &bs, STEPS, 30);

    if (es.white_queen_square != 0 && es.black_queen_square == 0) ws += 30;
    if (es.black_queen_square != 0 && es.white_queen_square == 0) bs += 30;

    // Unstoppable pawns: the faster one wins the race.
    if (es.white_race && es.white_race_count < es.black_race_count) ws += 600 - 60 * es.white_race_count;
    if (es.black_race && es.black_race_count < es.white_race_count) bs += 600 - 60 * es.black_race_count;

    if (pos.white_pawn_count > 3 || pos.black_pawn_count > 3) {
        ws += knight_outpost_term(es.white_knight_1, WHITE) + knight_outpost_term(es.white_knight_2, WHITE);
        bs += knight_outpost_term(es.black_knight_1, BLACK) + knight_outpost_term(es.black_knight_2, BLACK);
    }

    // Bishops of opposite colours draw often, whatever the pawns.
    if (es.white_nonpawn == 330 && es.black_nonpawn == 330 && es.white_bishop_color != es.black_bishop_color)
        *x /= 2;

    const int wp = pawn_index(pos.white_pawn_count), bp = pawn_index(pos.black_pawn_count);
    ws += es.white_rooks * ROOK_PAWN_ADJUST[wp] + es.white_knights * KNIGHT_PAWN_ADJUST[wp];
    bs += es.black_rooks * ROOK_PAWN_ADJUST[bp] + es.black_knights * KNIGHT_PAWN_ADJUST[bp];
    if (es.pawn_only_ending) {
        if (pos.white_pawn_count > pos.black_pawn_count) ws += 90;
        if (pos.black_pawn_count > pos.white_pawn_count) bs += 90;
    } else {
        // Without pawns a material edge rarely converts.
        if (pos.white_pawn_count == 1) ws -= 50;
        if (pos.white_pawn_count == 0) ws -= 100;
        if (pos.black_pawn_count == 1) bs -= 50;
        if (pos.black_pawn_count == 0) bs -= 100;
    }

    // The two bishops are worth most against rooks and queens alone.
    const auto bishop_pair = [](std::int32_t their_knights, std::int32_t their_bishops) {
        return their_bishops > 0 ? 40 : (their_knights > 0 ? 60 : 80);
    };
    if (es.white_bishops > 1) ws += bishop_pair(es.black_knights, es.black_bishops);
    if (es.black_bishops > 1) bs += bishop_pair(es.white_knights, es.white_bishops);

    trade_down(&ws, &bs);

    ws += es.white_can_win ? 100 : -50;
    bs += es.black_can_win ? 100 : -50;
    *white_score = ws;
    *black_score = bs;
}

}  // namespace

void eval_cache_store(std::int32_t score) {
    EvalCacheEntry& entry = eval_cache[cache_index()];
    entry.key_low = static_cast<std::uint32_t>(pos.hash_key);
    entry.key_high = static_cast<std::uint32_t>(pos.hash_key >> 32);
    entry.score = score;
    entry.side = pos.side_to_move;
}

std::int32_t evaluate(std::int32_t alpha, std::int32_t beta) {
    // 1. A fresh working record.
    es.white_development = es.black_development = 0;
    es.white_attack_weight = es.white_attackers = 0;
    es.black_attack_weight = es.black_attackers = 0;
    es.white_race = es.black_race = false;
    es.white_race_count = es.black_race_count = 8;
    es.endgame_phase = false;
    es.white_can_win = es.black_can_win = false;
    es.pawn_only_ending = es.pawnless_ending = false;
    es.white_attack_mode = es.black_attack_mode = false;

    // 2. Material balance from the mover's view, and the phase.
    const int side = pos.side_to_move;
    std::int32_t x = side == WHITE ? pos.white_material - pos.black_material : pos.black_material - pos.white_material;
    es.white_nonpawn = pos.white_material - 100 * pos.white_pawn_count;
    es.black_nonpawn = pos.black_material - 100 * pos.black_pawn_count;
    const bool opening = es.white_nonpawn >= OPENING_NONPAWN && es.black_nonpawn >= OPENING_NONPAWN;
    const bool endgame = es.white_nonpawn <= ENDGAME_NONPAWN && es.black_nonpawn <= ENDGAME_NONPAWN;
    const std::int32_t margin = opening ? LAZY_MARGIN_OPENING : LAZY_MARGIN;

    // 3. Bare material: with no pawn, a side needs more than a minor piece (and
    // more than two knights) to mate.
    if (endgame) {
        es.endgame_phase = true;
        es.white_can_win = pos.white_pawn_count > 0 || (es.white_nonpawn > 519 && es.white_nonpawn != 640);
        es.black_can_win = pos.black_pawn_count > 0 || (es.black_nonpawn > 519 && es.black_nonpawn != 640);
        if (!es.white_can_win && !es.black_can_win) return 0;
    }

    // 4. Lazy exit: far outside the window the material balance is answer enough.
    if (x < alpha - margin || x > beta + margin) {
        ++lazy_exits;
        return x;
    }

    // 5. The cache, for the terms only: the network's score, brought up to date
    //    from its parent's accumulator, costs less than a probe that misses, and
    //    a hit would leave the accumulators of the line behind for the moves
    //    below (they would be summed afresh).
    const EvalCacheEntry& cached = eval_cache[cache_index()];
    if (!network_on && cached.key_low == static_cast<std::uint32_t>(pos.hash_key) &&
        cached.key_high == static_cast<std::uint32_t>(pos.hash_key >> 32) && cached.side == side &&
        cached.score != EVAL_EMPTY) {
        ++eval_cache_hits;
        return cached.score;
    }

    // 6. Endings with rules of their own.
    if (endgame) {
        bool handled = false;
        const std::int32_t score = special_ending(&handled);
        if (handled) return score;
    }

    // The trained network instead of the terms, when a level or the user asks
    // for it; its scores stay out of the cache.
    if (network_on) {
        std::int32_t score = network_score();
        const std::int32_t f = pos.fifty_move_counter;
        if (f >= 81 && f <= 99) score = score * (101 - f) / 20;
        return score;
    }

    // 7. Piece lists, pawn structure and pawn files.
    build_piece_lists();
    ++full_evaluations;

    // 8-9. The terms of the variant.
    std::int32_t white_score = 0, black_score = 0;
    if (endgame)
        endgame_terms(&x, &white_score, &black_score);
    else
        middlegame_terms(&white_score, &black_score);

    // 10. From the mover's view.
    std::int32_t score = x + (side == WHITE ? white_score - black_score : black_score - white_score);

    // 11. Towards the fifty-move draw the score fades to a tenth.
    const std::int32_t f = pos.fifty_move_counter;
    if (f >= 81 && f <= 99) score = score * (101 - f) / 20;

    // 12. Remember it.
    eval_cache_store(score);
    return score;
}
