// tests/tools/adjudication_test.cpp: the referee's resign and draw rules, fed the
// scores of made-up games move by move.
#include "tools/adjudication.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int NONE = ADJUDICATION_NO_SCORE;
constexpr int MATE = ADJUDICATION_MATE_CP;

AdjudicationRules resign(int moves, int cp) {
    AdjudicationRules r;
    r.resign_moves = moves;
    r.resign_cp = cp;
    return r;
}
AdjudicationRules draw(int from_move, int moves, int cp) {
    AdjudicationRules r;
    r.draw_from_move = from_move;
    r.draw_moves = moves;
    r.draw_cp = cp;
    return r;
}

struct Case {
    const char* name;
    AdjudicationRules rules;
    int opening_plies;        // plies played before the engines' first move (White's)
    std::vector<int> scores;  // each engine's score from its own side, White's engine first, alternately
    const char* result;       // nullptr: the game goes on
    int ended_at;             // the move (0 first) after which it ends
    const char* reason;
};

const std::vector<Case> CASES = {
    {"White wins once both agree three moves each", resign(3, 500), 0,
     {600, -600, 700, -650, 800, -900, 900}, "1-0", 5, "adjudged_resign"},
    {"Black wins, a mate counting as beyond the margin", resign(2, 400), 6,
     {-500, 450, -MATE, MATE, -MATE}, "0-1", 3, "adjudged_resign"},
    {"a margin reached exactly counts", resign(1, 300), 0, {300, -300}, "1-0", 1, "adjudged_resign"},
    {"one move under the margin restarts its engine's run", resign(2, 500), 0,
     {600, -600, 400, -600, 600, -600, 600}, "1-0", 6, "adjudged_resign"},
    {"engines that disagree never resign", resign(2, 500), 0,
     {600, 100, 700, 50, 800, 0, 900, -100}, nullptr, -1, nullptr},
    {"a move without a score breaks the run", resign(2, 500), 0,
     {600, -600, NONE, -600, 600, -600}, nullptr, -1, nullptr},
    {"a draw waits for move 10", draw(10, 2, 20), 10,
     {0, 5, -10, 20, 0, 0, 3, 1, 0, 0}, "1/2-1/2", 9, "adjudged_draw"},
    {"a draw needs both engines near zero", draw(0, 3, 20), 0,
     {0, 50, 0, 0, 0, 0, 0, 0}, "1/2-1/2", 7, "adjudged_draw"},
    {"a draw's run is broken by a score beyond it", draw(0, 3, 20), 0,
     {0, 0, 0, 0, -21, 0, 0, 0}, nullptr, -1, nullptr},
    {"both rules off by default", AdjudicationRules{}, 0,
     {MATE, -MATE, MATE, -MATE, 0, 0, 0, 0}, nullptr, -1, nullptr},
};

TEST(Adjudication, ResignAndDrawRules) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        AdjudicationStreaks streaks;
        const char* result = nullptr;
        const char* reason = nullptr;
        int ended_at = -1;
        for (std::size_t i = 0; i < c.scores.size() && result == nullptr; ++i) {
            const int plies = c.opening_plies + static_cast<int>(i) + 1;
            result = adjudication_after_move(streaks, c.rules, static_cast<int>(i % 2), c.scores[i], plies, &reason);
            if (result) ended_at = static_cast<int>(i);
        }
        EXPECT_STREQ(result, c.result);
        EXPECT_EQ(ended_at, c.ended_at);
        if (c.result) EXPECT_STREQ(reason, c.reason);
    }
}

TEST(Adjudication, ScoreOfAnEnginesLastInfoLine) {
    const struct {
        const char* output;
        int score;
    } cases[] = {
        {"info depth 1 score cp 12 pv e2e4\ninfo depth 2 score cp -35 nodes 100 pv e7e5\nbestmove e7e5\n", -35},
        {"info depth 9 score cp 40 lowerbound\nbestmove d2d4\n", 40},
        {"info depth 5 score mate 3 pv a1a8\nbestmove a1a8\n", MATE},
        {"info depth 5 score mate -2\nbestmove h7h8\n", -MATE},
        // Free text and lines without a score leave the last score as it was.
        {"info depth 4 score cp 7\ninfo string score cp 900\ninfo nodes 5000 nps 100000\nbestmove g1f3\n", 7},
        {"info depth 4 score cp x\nbestmove g1f3\n", NONE},
        {"bestmove e2e4\n", NONE},
        {"", NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(reported_score_cp(c.output), c.score);
    }
}

}  // namespace
