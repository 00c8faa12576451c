// search/search.cpp: the main alpha-beta search below ply 1.
#include "search/search.h"

std::array<std::uint8_t, MAX_PLY + 1> check_at;
ShortMove last_best_move;

std::int32_t search(std::int32_t alpha, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return alpha;
}
