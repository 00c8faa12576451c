// eval/endings.cpp: endings scored by their own rules.
#include "eval/eval_terms.h"

std::int32_t eval_lone_king() { return 0; }
std::int32_t eval_bishop_knight_mate() { return 0; }
std::int32_t eval_piece_vs_piece() { return 0; }
std::int32_t eval_king_pawn() { return 0; }
std::int32_t eval_bishop_pawn_vs_king() { return 0; }
std::int32_t eval_bishop_pawn_vs_bishop() { return 0; }
std::int32_t eval_queen_vs_pawn() { return 0; }
std::int32_t eval_rook_pawn_vs_rook() { return 0; }
bool bishop_covers(int, int) { return false; }
