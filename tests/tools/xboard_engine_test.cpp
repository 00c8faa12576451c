// tests/tools/xboard_engine_test.cpp: the referee's reading of an xboard engine's
// lines (features, moves, thinking) and its "level" command, against lines as
// Debian's xboard engines print them.
#include "tools/xboard_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/adjudication.h"

namespace {

std::string joined(const std::vector<XboardFeature>& features) {
    std::string text;
    for (const XboardFeature& f : features) text += f.name + "=[" + f.value + "] ";
    return text;
}

TEST(XboardEngine, FeaturesOfALine) {
    const struct {
        const char* line;
        const char* features;
    } cases[] = {
        {"feature ping=1 setboard=1 usermove=0 time=1", "ping=[1] setboard=[1] usermove=[0] time=[1] "},
        {"feature myname=\"Fairy-Max 5.0b\" done=0", "myname=[Fairy-Max 5.0b] done=[0] "},
        {"feature option=\"Resign Threshold -spin 800 200 1200\"",
         "option=[Resign Threshold -spin 800 200 1200] "},
        {"feature analyze=1 sigint=1 option=\"Randomizer (0-50) -slider 0 0 50\" ping=1 ",
         "analyze=[1] sigint=[1] option=[Randomizer (0-50) -slider 0 0 50] ping=[1] "},
        {"feature done=1", "done=[1] "},
        {"tellics set 1 Phalanx XXV", ""},
        {"featured done=1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(joined(xboard_features(c.line)), c.features);
    }
}

TEST(XboardEngine, RepliesWhileWaitingForAMove) {
    const struct {
        const char* line;
        bool white_to_move;
        XboardReply reply;
        const char* move;
    } cases[] = {
        {"move e7e5", false, XBOARD_MOVE, "e7e5"},
        {"move g8f6  ", false, XBOARD_MOVE, "g8f6"},
        {"move e7e8Q", true, XBOARD_MOVE, "e7e8q"},
        {"move a2a1n", false, XBOARD_MOVE, "a2a1n"},
        {"move O-O", true, XBOARD_MOVE, "e1g1"},
        {"move O-O-O", false, XBOARD_MOVE, "e8c8"},
        {"move 0-0", false, XBOARD_MOVE, "e8g8"},
        {"resign", true, XBOARD_RESIGN, ""},
        {"Illegal move: e2e4", true, XBOARD_REFUSED, ""},
        {"Illegal move (no piece there): e3e4", true, XBOARD_REFUSED, ""},
        // Thinking, comments, errors and result claims are read past.
        {"  8     85    15    92838  Bf8-c5  Nb1-c3", true, XBOARD_OTHER, ""},
        {"# depth 3", true, XBOARD_OTHER, ""},
        {"Error (unknown command): easy", true, XBOARD_OTHER, ""},
        {"1/2-1/2 {Draw by repetition}", true, XBOARD_OTHER, ""},
        {"0-1 {White resigns}", true, XBOARD_OTHER, ""},
        {"tellics whisper depth=8; eval=+0.85", true, XBOARD_OTHER, ""},
        {"move", true, XBOARD_OTHER, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string move;
        EXPECT_EQ(xboard_reply(c.line, c.white_to_move, move), c.reply);
        if (c.reply == XBOARD_MOVE) EXPECT_EQ(move, c.move);
    }
}

TEST(XboardEngine, LevelOfAClock) {
    EXPECT_EQ(xboard_level(5000, 50), "level 0 0:05 0.05\n");
    EXPECT_EQ(xboard_level(10000, 100), "level 0 0:10 0.1\n");
    EXPECT_EQ(xboard_level(180000, 2000), "level 0 3:00 2\n");
    EXPECT_EQ(xboard_level(65000, 0), "level 0 1:05 0\n");
    EXPECT_EQ(xboard_level(500, 10), "level 0 0:01 0.01\n");  // never a clock of 0, which reads as none
}

// The score of the last thinking line, from the engine's side, as the
// adjudication takes it.
TEST(XboardEngine, ScoreOfTheLastThinkingLine) {
    const struct {
        const char* output;
        int score;
    } cases[] = {
        {"  7     99     7    50108  Bf8-c5  Nb1-c3\n  8     85    15    92838  Bf8-c5\nmove f8c5\n", 85},
        {"6     83 0 22358    Nb8-c6 Nb1-c3\n10     -90 19 569460    Ng8-f6\nmove g8f6  \n", -90},
        {" 3       0     1      417  Nf6 !\n", 0},
        {"12. -35 120 400000 e5\n13& 40 150 500000 e5\n", 40},
        {"9 100007 30 12345 Qh5xf7\n", ADJUDICATION_MATE_CP},
        {"9 -100004 30 12345 Kg8-h8\n", -ADJUDICATION_MATE_CP},
        // Lines that are not thinking leave the score as it was.
        {"  5 30 2 900 e4\nNodes: 303104 (18.86% qnodes)\nTime for move : 25\nmove e2e4\n", 30},
        {"tellics whisper depth=8; eval=+0.85; nodes=92838\nmove e2e4\n", ADJUDICATION_NO_SCORE},
        {"5 -30 -2 900 e4\n", ADJUDICATION_NO_SCORE},
        {"", ADJUDICATION_NO_SCORE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(reported_xboard_score_cp(c.output), c.score);
    }
}

}  // namespace
