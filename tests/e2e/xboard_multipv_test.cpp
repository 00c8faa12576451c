// Several lines in xboard's analysis mode: the MultiPV option of the engine
// settings dialog, each line a thinking line of its own.
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/engine_process.h"

namespace {

TEST(XboardMultiPv, AnalysisShowsTheBestLines) {
    // Depth 7 ends the analysis by itself; each iteration from the sixth shows
    // the three best lines, best first, with three different first moves.
    EngineProcess engine = start_engine();
    send(engine,
         "xboard\nprotover 2\noption MultiPV=3\nnew\nforce\n"
         "setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\nsd 7\nanalyze\nping "
         "1\n");
    ASSERT_TRUE(wait_for(engine, "pong 1\n")) << engine.output;
    const std::regex line("\n7 +(-?[0-9]+) [0-9]+ [0-9]+ +([^ \n]+)[^\n]*");
    std::vector<int> scores;
    std::vector<std::string> first_moves;
    for (std::sregex_iterator it(engine.output.begin(), engine.output.end(), line), end; it != end; ++it) {
        scores.push_back(std::stoi((*it)[1]));
        first_moves.push_back((*it)[2]);
    }
    ASSERT_EQ(scores.size(), 3u) << engine.output;
    EXPECT_GE(scores[0], scores[1]);
    EXPECT_GE(scores[1], scores[2]);
    EXPECT_NE(first_moves[0], first_moves[1]);
    EXPECT_NE(first_moves[1], first_moves[2]);
    EXPECT_NE(first_moves[0], first_moves[2]);
    // Out of analysis the engine plays its one best line.
    send(engine, "exit\nsd 7\ngo\n");
    ASSERT_TRUE(wait_for(engine, "\nmove ", 60000)) << engine.output;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

}  // namespace
