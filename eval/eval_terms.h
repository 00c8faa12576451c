// eval/eval_terms.h: what the evaluation's own files share: the working record
// of one evaluate call and the term computations the driver calls. Nothing
// outside eval/ includes this header.
#pragma once
#include <array>
#include <cstdint>

#include "eval/eval.h"

constexpr std::int32_t START_NONPAWN = 3330;  // non-pawn material of one side at the start

// Squares of a colour's pieces and pawns, king included, in the order a1, b1 ... h8.
struct PieceList {
    std::array<std::int32_t, 17> cells;
    std::int32_t count;
};

// The working record of one evaluate call, overwritten by every call.
struct EvalState {
    bool endgame_phase;                        // the endgame variant is running
    std::int32_t white_nonpawn, black_nonpawn;  // knights, bishops, rooks, queens
    PieceList white_pieces, black_pieces;
    // Per file 0..9: the lowest rank holding a white pawn (8 when none) and the
    // highest rank holding a black pawn (1 when none). Files 0 and 9 stay empty.
    std::array<std::int32_t, 10> white_rear_pawn, black_rear_pawn;
    std::int32_t white_queen_square, black_queen_square;  // last queen met a1..h8, 0 when none
    bool white_attack_mode, black_attack_mode;  // middlegame: queen and more than two pieces

    // Counted while the pieces are scored.
    std::int32_t white_knights, white_bishops, white_rooks, white_queens;
    std::int32_t black_knights, black_bishops, black_rooks, black_queens;
    // First and second knight and rook squares (0 when absent); a third one
    // overwrites the second.
    std::int32_t white_knight_1, white_knight_2, black_knight_1, black_knight_2;
    std::int32_t white_rook_1, white_rook_2, black_rook_1, black_rook_2;
    // SQUARE_COLOR of the square of the colour's (last scored) bishop.
    std::int32_t white_bishop_color, black_bishop_color;

    std::int32_t white_development, black_development;  // development counts 0..7
    std::int32_t white_attack_weight, white_attackers;  // white pieces bearing on the black king
    std::int32_t black_attack_weight, black_attackers;

    // Passed-pawn race (endgame): a colour has an unstoppable pawn, and the
    // fewest moves any of them needs (8 when none).
    bool white_race, black_race;
    std::int32_t white_race_count, black_race_count;

    bool white_can_win, black_can_win;      // endgame only
    bool pawn_only_ending, pawnless_ending;  // endgame only
};
extern EvalState es;

// Per-colour views of the record, so one code path serves both colours.
inline std::array<std::int32_t, 10>& rear_pawn(int side) {
    return side == WHITE ? es.white_rear_pawn : es.black_rear_pawn;
}
inline std::int32_t nonpawn(int side) { return side == WHITE ? es.white_nonpawn : es.black_nonpawn; }

// ---------------------------------------------------------------------------
// Piece terms (pieces.cpp). Each scores one piece of the given side on cell and
// returns the amount to add to that side's score; they also count the pieces,
// record knight and rook squares and bishop colours, and add king-zone hits to
// the attack tallies in attack mode.
// ---------------------------------------------------------------------------
// Pawn-count adjustments the driver adds per rook and per knight, by the side's
// own pawn count 0..8.
constexpr std::array<std::int32_t, 9> ROOK_PAWN_ADJUST = {60, 48, 36, 24, 12, 0, -12, -24, -36};
constexpr std::array<std::int32_t, 9> KNIGHT_PAWN_ADJUST = {-30, -24, -18, -12, -6, 0, 6, 12, 18};

std::int32_t knight_term_mg(int cell, int side);
std::int32_t bishop_term_mg(int cell, int side);
std::int32_t rook_term_mg(int cell, int side);
std::int32_t queen_term_mg(int cell, int side);
std::int32_t king_term_mg(int cell, int side);
std::int32_t knight_term_eg(int cell, int side);
std::int32_t bishop_term_eg(int cell, int side);
std::int32_t rook_term_eg(int cell, int side);
std::int32_t queen_term_eg(int cell, int side);
std::int32_t king_term_eg(int cell, int side);
std::int32_t queen_mobility(int cell, int side);
std::int32_t knight_outpost_term(int cell, int side);  // one recorded knight; 0 when none (cell 0)
std::int32_t rook_pair_term(int side);                 // middlegame, after the piece loops

// Pawn terms (pawns.cpp); the colour is that of the pawn on cell. The endgame
// term may update the race data.
std::int32_t pawn_term_mg(int cell);
std::int32_t pawn_term_eg(int cell);

// Development, king shelter and king attack (king_safety.cpp), middlegame only.
std::int32_t development_term(int side);  // also sets the side's development count
std::int32_t king_shelter_term(int side);
std::int32_t king_attack_term(int side);  // only when the side has more than one attacker

// Special endings (endings.cpp): each returns the final score from the side to
// move's view and, all but eval_king_pawn, writes the evaluation cache.
std::int32_t eval_lone_king();
std::int32_t eval_bishop_knight_mate();
std::int32_t eval_piece_vs_piece();
std::int32_t eval_king_pawn();
std::int32_t eval_bishop_pawn_vs_king();
std::int32_t eval_bishop_pawn_vs_bishop();
std::int32_t eval_queen_vs_pawn();
std::int32_t eval_rook_pawn_vs_rook();
bool bishop_covers(int cell, int side);  // a bishop of side is first met on a diagonal from cell

// Writes the score of the current position into the evaluation cache (evaluate.cpp).
void eval_cache_store(std::int32_t score);
