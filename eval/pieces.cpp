// eval/pieces.cpp: knights, bishops, rooks, queens and kings where they stand.
#include "eval/eval_terms.h"

std::int32_t knight_term_mg(int, int) { return 0; }
std::int32_t bishop_term_mg(int, int) { return 0; }
std::int32_t rook_term_mg(int, int) { return 0; }
std::int32_t queen_term_mg(int, int) { return 0; }
std::int32_t king_term_mg(int, int) { return 0; }
std::int32_t knight_term_eg(int, int) { return 0; }
std::int32_t bishop_term_eg(int, int) { return 0; }
std::int32_t rook_term_eg(int, int) { return 0; }
std::int32_t queen_term_eg(int, int) { return 0; }
std::int32_t king_term_eg(int, int) { return 0; }
std::int32_t queen_mobility(int, int) { return 0; }
std::int32_t knight_outpost_term(int, int) { return 0; }
std::int32_t rook_pair_term(int) { return 0; }
