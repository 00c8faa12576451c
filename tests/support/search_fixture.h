// tests/support/search_fixture.h: what the search tests share. The searches poll
// standard input (a waiting key ends a console search; in xboard mode the end of
// input ends it too, since the interface has gone), so the fixture points it at
// an empty pipe that stays open, and it starts every test from a new game with
// the settings a test can rely on.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "frontend/frontend.h"
#include "position/position.h"
#include "search/search.h"
#include "tests/support/test_position.h"

class SearchTest : public testing::Test {
   protected:
    void SetUp() override {
        static int quiet_input = -1;  // read end; the write end stays open and silent
        if (quiet_input < 0) {
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            quiet_input = ends[0];
        }
        ASSERT_GE(dup2(quiet_input, 0), 0);
        ASSERT_TRUE(set_hash_size_mib(HASH_DEFAULT_MIB));
        new_game();
        xboard_mode = 0;
        uci_mode = 0;
        search_quiet = false;
        pondering = 0;
        stop_search = false;
        check_at.fill(0);
        last_best_move = ShortMove{};
        for (auto& row : pv) row.fill(ShortMove{});
        ply_start.fill(0);
        nodes = qnodes = 0;
    }
    void TearDown() override {
        xboard_mode = 0;
        uci_mode = 0;
        search_quiet = false;
        pondering = 0;
        analyze_mode = 0;
        ponder_enabled = 0;
        pos.ply = 0;
        ply_start.fill(0);
    }
};

// The move from -> to among the generated moves of the current ply (its
// promotion, when there are several, the first: the queen). A test failure and
// an empty record when there is none.
inline Move find_move(int from, int to) {
    generate_moves();
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i)
        if (move_stack[i].from == from && move_stack[i].to == to) return move_stack[i];
    ADD_FAILURE() << "no move " << from << "-" << to;
    return Move{};
}

// Plays the move from -> to of the current ply; returns it.
inline Move play(int from, int to) {
    generate_moves();
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i)
        if (move_stack[i].from == from && move_stack[i].to == to) {
            const Move m = move_stack[i];
            make_move(i);
            return m;
        }
    ADD_FAILURE() << "no move " << from << "-" << to;
    return Move{};
}
