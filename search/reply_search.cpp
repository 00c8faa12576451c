// search/reply_search.cpp: the opponent's replies to one root move.
#include "search/search.h"

std::int32_t search_reply(std::int32_t alpha, std::int32_t, std::int32_t) { return alpha; }
