// eval/eval_terms.h: what the evaluation's own files share: the working record
// of one evaluate call and the term computations the driver calls. Nothing
// outside eval/ includes this header.
#pragma once
#include <array>
#include <cstdint>

#include "eval/eval.h"

constexpr std::int32_t START_NONPAWN = 3330;  // non-pawn material of one side at the start

// Squares of a colour's pieces, king included, in the order a1, b1 ... h8.
struct PieceList {
    std::array<std::int32_t, 17> cells;
    std::int32_t count;
};

// What the pawns alone decide, kept per pawn structure (pawns.cpp): the pawn
// files, each pawn's structure terms summed per colour and variant, and the
// free pawns (no enemy pawn ahead on the file), whose passed-pawn terms also
// depend on the pieces and are scored at each evaluation. The entry is a pure
// function of the two pawn sets, so it never goes stale and is never cleared.
// One entry fills one cache line.
struct alignas(64) PawnCacheEntry {
    std::uint64_t white_pawns, black_pawns;  // the structure stored (cell_bit sets)
    std::array<std::int8_t, 10> white_rear_pawn, black_rear_pawn;  // as in EvalState
    std::int16_t white_mg, black_mg, white_eg, black_eg;          // structure terms
    std::array<std::int8_t, 16> free_cells;                        // the free pawns, a1..h8
    std::int8_t free_count;
    bool filled;  // false in a slot never written
};
static_assert(sizeof(PawnCacheEntry) == 64);
constexpr std::uint32_t PAWN_CACHE_ENTRIES = 1u << 10;
extern std::array<PawnCacheEntry, PAWN_CACHE_ENTRIES> pawn_cache;

// The working record of one evaluate call, overwritten by every call.
struct EvalState {
    bool endgame_phase;                        // the endgame variant is running
    std::int32_t white_nonpawn, black_nonpawn;  // knights, bishops, rooks, queens
    PieceList white_pieces, black_pieces;  // the pieces and the king, not the pawns
    const PawnCacheEntry* pawns;           // the pawn structure of the position
    // Per file 0..9: the lowest rank holding a white pawn (8 when none) and the
    // highest rank holding a black pawn (1 when none). Files 0 and 9 stay empty.
    std::array<std::int8_t, 10> white_rear_pawn, black_rear_pawn;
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
inline std::array<std::int8_t, 10>& rear_pawn(int side) {
    return side == WHITE ? es.white_rear_pawn : es.black_rear_pawn;
}
inline std::int32_t nonpawn(int side) { return side == WHITE ? es.white_nonpawn : es.black_nonpawn; }

// ---------------------------------------------------------------------------
// Piece terms (pieces.cpp). Each scores one piece of the given side on cell and
// returns the amount to add to that side's score; they also count the pieces,
// record knight and rook squares and bishop colours, and add king-zone hits to
// the attack tallies in attack mode.
//
// What the terms read from es, filled by the driver before the piece loops:
// endgame_phase, white_nonpawn / black_nonpawn, the rear-pawn arrays, the queen
// squares, the attack modes (middlegame; the endgame terms never look at them)
// and the development counts (set by development_term, or 6 each when it does
// not run). The driver also zeroes the attack weights and attacker counts.
//
// What the terms write, and reset_piece_tallies clears:
//  - white_/black_ knights, bishops, rooks, queens: every piece of the kind is
//    counted, a trapped bishop or rook too;
//  - knight squares: the first knight of a colour in list order sets _knight_1,
//    every later one overwrites _knight_2 (both variants);
//  - rook squares likewise, but in the middlegame only a rook that got past the
//    trap test and the development test is recorded (the rook pairs look at
//    these squares only); in the endgame every rook is recorded;
//  - bishop colour: SQUARE_COLOR of every bishop scored, trapped ones included,
//    so the last bishop of a colour in list order leaves its colour;
//  - attack weight and attacker count, in attack mode (middlegame) only.
//
// Mirroring: black reads every table turned top to bottom, except three tables
// that both colours read as printed: ROOK_PST (by file, symmetric anyway),
// QUEEN_PST_MG (symmetric) and QUEEN_PST_EG, which is NOT symmetric between
// ranks 3 and 6 (d3/e3 +4, b3/g3 -4; rank 6 has 0 there). An endgame queen on
// rank 3 or 6 therefore scores differently from its colour-mirrored twin; and
// the black bishop has its own table (h5 -10 where the white mirror has -15).
// ---------------------------------------------------------------------------
// Clears the piece counters, the recorded knight and rook squares and the
// bishop colours. The driver calls it while it builds the piece lists, before
// the piece loops of every full evaluation (both variants).
void reset_piece_tallies();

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

// What a knight, bishop, rook or queen (kind) of either colour on cell reaches.
// In attack mode a slider's stopping cells count too (see pieces.cpp), and hits
// counts the squares reached on or next to the king's cell.
struct Reach {
    std::int32_t empty;   // empty cells reached (the mobility count)
    std::int32_t center;  // CENTER_BONUS summed over the counted cells
    std::int32_t hits;    // counted cells next to or on the enemy king (attack mode only)
};
Reach piece_reach(int cell, int kind, bool attack, int king);  // from the sets of men
Reach reach_walk(int cell, int kind, bool attack, int king);   // the same by walking the board
// piece_reach counts squares with the processor's population count where it
// has one; this is the count it uses elsewhere.
int count_squares_plain(std::uint64_t set);
std::int32_t knight_outpost_term(int cell, int side);  // one recorded knight; 0 when none (cell 0)
std::int32_t rook_pair_term(int side);                 // middlegame, after the piece loops

// Pawn terms (pawns.cpp); the colour is that of the pawn on cell. The endgame
// term may update the race data. They read the pawn files in es.
std::int32_t pawn_term_mg(int cell);
std::int32_t pawn_term_eg(int cell);
// Finds or makes the entry of the pawn sets (cell_bit sets of the current
// position's pawns), points es.pawns at it and copies its pawn files into es.
void pawn_structure(std::uint64_t white_pawns, std::uint64_t black_pawns);
// Add every pawn's term of the variant to each colour's score: the sums
// pawn_term_mg or pawn_term_eg give over all pawns. Need pawn_structure first.
void pawn_terms_mg(std::int32_t* white_score, std::int32_t* black_score);
void pawn_terms_eg(std::int32_t* white_score, std::int32_t* black_score);

// Development, king shelter and king attack (king_safety.cpp), middlegame only.
std::int32_t development_term(int side);  // also sets the side's development count
std::int32_t king_shelter_term(int side);
// The driver calls king_attack_term only when the side has more than one
// attacker; with one or none it returns 0 and leaves the weight alone. It adds
// the enemy king's pawn-hit squares to the weight and stores the sum back; the
// table lookup caps the weight at 25.
std::int32_t king_attack_term(int side);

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
