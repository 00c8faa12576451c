// eval/pawns.cpp: pawn structure and passed pawns.
#include "eval/eval_terms.h"

std::int32_t pawn_term_mg(int) { return 0; }
std::int32_t pawn_term_eg(int) { return 0; }
