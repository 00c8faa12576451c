// search/time_control.cpp: when a running search must stop.
#include "platform/input_buffer.h"
#include "platform/platform.h"
#include "position/protocol.h"
#include "search/search.h"

// Every comparison is on the elapsed time, so a wrap of the clock does no harm;
// the products are formed in 64 bits so that a budget near the no-limit value
// cannot overflow.
bool time_to_stop() {
    const std::int32_t elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(now_ms()) -
                                                           static_cast<std::uint32_t>(search_start_ms));
    const std::int64_t budget = search_time_ms;

    // Past the deadline, input no longer matters: only the clock decides.
    if (elapsed >= budget) {
        if (pondering) return elapsed >= 3 * budget;         // the opponent's time
        if (moves_to_go <= 4) return true;                   // the time control is near
        if (first_root_move && !extended_time) return true;  // nothing better is under way
        return elapsed >= 2 * budget;                        // a new best move may still come in
    }
    if (search_quiet) return false;
    // Before the deadline, input may end the search: in xboard mode the protocol
    // decides which lines do; at the console any key does, and stays to be read.
    if (xboard_mode) return xboard_input_stops_search();
    return input_console_key_pending();
}
