// search/time_control.cpp: when a running search must stop.
#include "platform/input_buffer.h"
#include "platform/platform.h"
#include "position/protocol.h"
#include "search/search.h"

std::int32_t clock_budget_ms(std::int64_t own_ms, std::int64_t opponent_ms, std::int64_t increment_ms,
                             std::int32_t moves_left) {
    std::int64_t ms;
    if (moves_left <= 0) {
        const std::int64_t d = own_ms < opponent_ms ? 40 : 30;  // behind on the clock: spend less
        ms = own_ms / d + (increment_ms > 0 ? increment_ms / 2 : 0);
    } else if (moves_left == 1) {
        ms = own_ms / 2;
    } else {
        ms = own_ms / (moves_left < 30 ? moves_left : 30);
    }
    return static_cast<std::int32_t>(ms < 0 ? 0 : ms > NO_TIME_LIMIT_MS ? NO_TIME_LIMIT_MS : ms);
}

void clock_cap_budget(std::int64_t own_ms) {
    // The search reads the clock every 1024 moves made and then unwinds and
    // prints its answer, on a machine that may be busy with other work: some
    // milliseconds are kept back for that as well, so that the answer is out
    // before the overhead's share of the clock begins.
    std::int64_t limit = own_ms - move_overhead_ms;
    const std::int64_t reaction = limit / 2 < CLOCK_REACTION_MS ? limit / 2 : CLOCK_REACTION_MS;
    limit -= reaction;
    if (limit < 0) limit = 0;
    if (limit > NO_TIME_LIMIT_MS) limit = NO_TIME_LIMIT_MS;
    search_limit_ms = static_cast<std::int32_t>(limit);
    if (search_time_ms > search_limit_ms) search_time_ms = search_limit_ms;
}

// Every comparison is on the elapsed time, so a wrap of the clock does no harm;
// the products are formed in 64 bits so that a budget near the no-limit value
// cannot overflow. The searches poll as often as poll_mask says; the input is
// asked every 8192 moves made whatever the mask.
bool time_to_stop() {
    if (search_node_limit > 0 && static_cast<std::int64_t>(nodes) + qnodes >= search_node_limit) return true;
    const std::int32_t elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(now_ms()) -
                                                           static_cast<std::uint32_t>(search_start_ms));
    const std::int64_t budget = search_time_ms;

    // Whatever the budget's rules allow, the clock itself is never overrun.
    if (elapsed >= search_limit_ms && !pondering && !analyze_mode) return true;

    // Past the deadline, input no longer matters: only the clock decides.
    if (elapsed >= budget) {
        if (fixed_move_time && !pondering) return true;      // a fixed time is spent, not stretched
        if (pondering) return elapsed >= 3 * budget;         // the opponent's time
        if (moves_to_go <= 4) return true;                   // the time control is near
        if (first_root_move && !extended_time) return true;  // nothing better is under way
        return elapsed >= 2 * budget;                        // a new best move may still come in
    }
    if ((nodes & POLL_MASK) != 0) return false;
    if (search_quiet) return false;
    // Before the deadline, input may end the search: under a protocol (UCI,
    // xboard) the protocol decides which lines do; at the console any key does,
    // and stays to be read.
    if (uci_mode) return uci_input_stops_search();
    if (xboard_mode) return xboard_input_stops_search();
    return input_console_key_pending();
}
