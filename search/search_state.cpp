// search/search_state.cpp: the settings of the next search, the state of the
// running one, the principal variation and the search statistics.
#include "search/search.h"

std::int32_t search_time_ms = 20000;
std::int32_t max_depth = 60;
std::int32_t moves_to_go = 20;
std::uint8_t analyze_mode = 0;
std::uint8_t ponder_enabled = 0;
std::uint8_t pondering = 0;
std::uint8_t position_from_fen = 0;

bool stop_search = false;
std::int32_t search_start_ms = 0;
std::int32_t deadline_ms = 0;
std::int32_t iteration = 0;
bool first_root_move = false;
bool extended_time = false;

std::array<std::array<ShortMove, MAX_PLY + 1>, MAX_PLY + 1> pv;

std::int32_t nodes, qnodes;
std::int32_t razor_count, static_null_count, null_tries, null_successes;
std::int32_t futility_count, lmr_count, check_extension_count, extension_count;

void update_pv(const Move&) {}
