// search/search_state.cpp: the settings of the next search, the state of the
// running one and the search statistics.
#include "search/search.h"

std::int32_t search_time_ms = 20000;
std::int32_t max_depth = 60;
std::int32_t moves_to_go = 20;
std::uint8_t analyze_mode = 0;
std::uint8_t ponder_enabled = 0;
std::uint8_t pondering = 0;
std::uint8_t position_from_fen = 0;
std::int64_t search_node_limit = 0;
std::int32_t mate_limit_moves = 0;
std::array<Move, MAX_SEARCH_MOVES> search_moves;
std::int32_t search_move_count = 0;
std::int32_t move_overhead_ms = MOVE_OVERHEAD_DEFAULT_MS;
std::int32_t search_limit_ms = NO_TIME_LIMIT_MS;
std::uint8_t fixed_move_time = 0;
std::int32_t multi_pv = 1;

bool stop_search = false;
std::int32_t search_start_ms = 0;
std::int32_t deadline_ms = 0;
std::int32_t iteration = 0;
bool first_root_move = false;
bool extended_time = false;
std::int32_t sel_depth = 0;
std::int32_t poll_mask = POLL_MASK;
Move best_root_move;
ShortMove ponder_move;

std::int32_t nodes, qnodes;
std::int32_t razor_count, static_null_count, null_tries, null_successes;
std::int32_t futility_count, lmr_count, check_extension_count, extension_count;

bool search_quiet = false;
