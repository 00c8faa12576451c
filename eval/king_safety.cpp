// eval/king_safety.cpp: development, king shelter and the attack on the king.
#include "eval/eval_terms.h"

std::int32_t development_term(int) { return 0; }
std::int32_t king_shelter_term(int) { return 0; }
std::int32_t king_attack_term(int) { return 0; }
