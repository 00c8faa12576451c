// eval/evaluate.cpp: the evaluation driver.
#include "eval/eval_terms.h"

std::int32_t eval_cache_hits, lazy_exits, full_evaluations;
EvalState es;

std::int32_t evaluate(std::int32_t, std::int32_t) { return 0; }
void eval_cache_store(std::int32_t) {}
