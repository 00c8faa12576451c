// search/quiesce.cpp: the quiescence search.
#include "search/search.h"

std::int32_t quiesce(std::int32_t alpha, std::int32_t, std::int32_t) { return alpha; }
