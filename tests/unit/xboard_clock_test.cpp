// The xboard clock commands: the budget of the next search from level, time, otim,
// st and sd, measured on the settings they leave, not on a clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "position/position.h"
#include "search/search.h"

namespace {

// The protocol's commands, each line given as the interface sends it.
void send_lines(const std::vector<std::string>& lines) {
    for (std::string line : lines) {
        line += '\n';
        xboard_command(line.data());
    }
}

class XboardClock : public testing::Test {
protected:
    void SetUp() override {
        new_game();
        xboard_begin();
    }
    void TearDown() override {
        xboard_mode = 0;
        new_game();
    }
};

struct BudgetCase {
    const char* name;
    std::vector<std::string> lines;  // sent after the engine's side and the game length are set
    int engine;                      // WHITE or BLACK
    int game_plies;                  // moves played so far, as history entries
    std::int32_t budget_ms;
    std::int32_t moves_to_go;  // 20 (new_game's value) unless periods are counted
};

TEST_F(XboardClock, BudgetFromTheClock) {
    const std::vector<BudgetCase> cases = {
        // Periods: 40 moves in 5 minutes, the engine white at the start: 39 moves
        // left after this one, a divisor capped at 30.
        {"periods", {"level 40 5 0", "time 30000"}, WHITE, 0, 30000 * 10 / 30, 39},
        // Increment: behind on the clock (10000 < 15000), so the divisor is 40.
        {"increment", {"level 0 2 12", "otim 15000", "time 10000"}, WHITE, 0, 10000 * 10 / 40 + 12 * 1000 / 2, 20},
        // Sudden death, ahead on the clock: divisor 30.
        {"sudden death", {"level 0 5 0", "time 30000", "otim 20000", "time 30000"}, WHITE, 0, 10000, 20},
        // A negative increment without periods counts as sudden death (no division by 0).
        {"negative increment", {"level 0 5 -3", "time 30000"}, BLACK, 0, 10000, 20},
        // Black's 40th move is the last of the period: half of what is left.
        {"last move of the period", {"level 40 5 0", "time 3000"}, BLACK, 78, 3000 * 10 / 2, 1},
        // Period over: the next one's 40 moves share the clock.
        {"period over", {"level 40 5 0", "time 4000"}, BLACK, 80, 4000 * 10 / 40, 40},
        // More moves played than the period holds (entered in force mode): the
        // control lies in the next period, 30 moves away.
        {"past the control", {"level 40 5 0", "time 3000"}, BLACK, 100, 3000 * 10 / 30, 30},
        // A clock already run down gives no negative budget.
        {"flag fallen", {"level 0 5 0", "time -500"}, WHITE, 0, 0, 20},
        // A base-time token longer than any buffer, then the increment.
        {"long base token", {"level 0 " + std::string(300, '9') + " 4", "time 3000"}, WHITE, 0, 1000 + 2000, 20},
    };
    for (const BudgetCase& c : cases) {
        new_game();
        xboard_begin();
        engine_side = c.engine;
        pos.history_count = c.game_plies;  // only its count is read
        send_lines(c.lines);
        EXPECT_EQ(search_time_ms, c.budget_ms) << c.name;
        EXPECT_EQ(moves_to_go, c.moves_to_go) << c.name;
        pos.history_count = 0;
    }
}

TEST_F(XboardClock, TheClockCapsTheBudget) {
    // No move may outlast the clock less the interface's 30 ms and up to 20 ms
    // (half of what is left) for the engine's answer; a budget the clock covers
    // stays, and a new game forgets the clock.
    struct CapCase {
        const char* name;
        std::vector<std::string> lines;
        std::int32_t budget_ms, limit_ms;
    };
    const std::vector<CapCase> cases = {
        {"increment beyond the clock", {"level 0 0 2", "time 50"}, 450, 450},
        {"a few tens of ms", {"level 0 0 2", "time 6"}, 15, 15},
        {"less than the overhead", {"level 0 0 2", "time 2"}, 0, 0},
        {"covered", {"level 0 5 0", "time 30000"}, 10000, 300000 - 50},
    };
    for (const CapCase& c : cases) {
        new_game();
        xboard_begin();
        engine_side = WHITE;
        send_lines(c.lines);
        EXPECT_EQ(search_time_ms, c.budget_ms) << c.name;
        EXPECT_EQ(search_limit_ms, c.limit_ms) << c.name;
    }
    send_lines({"new"});
    EXPECT_EQ(search_limit_ms, NO_TIME_LIMIT_MS);
}

TEST_F(XboardClock, FixedTimeAndDepth) {
    send_lines({"st 5"});
    EXPECT_EQ(search_time_ms, 5000);
    send_lines({"st"});  // no number: the setting stays
    EXPECT_EQ(search_time_ms, 5000);
    send_lines({"sd 6"});
    EXPECT_EQ(max_depth, 6);
    EXPECT_EQ(search_time_ms, NO_TIME_LIMIT_MS);
    send_lines({"st 99999999"});  // beyond the no-limit budget
    EXPECT_EQ(search_time_ms, NO_TIME_LIMIT_MS);
    send_lines({"time"});  // no number: no budget computed
    EXPECT_EQ(search_time_ms, NO_TIME_LIMIT_MS);
}

TEST_F(XboardClock, NewKeepsTheTimeControl) {
    send_lines({"level 40 5 0", "new"});
    engine_side = WHITE;
    send_lines({"time 30000"});
    EXPECT_EQ(search_time_ms, 10000);
    EXPECT_EQ(moves_to_go, 39);
}

}  // namespace
