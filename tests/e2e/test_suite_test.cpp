// The console command TEST: 23 positions, each with its label, its board (read
// here on the ASCII grid) and a search. A line already waiting on standard input
// ends every search at its first poll, so these runs take seconds, not 23 minutes.
#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

// A label line ("\n\n label"), then the board that follows it, up to its side line.
const std::regex LABELLED_BOARD("\n\n ([^\n]*)\n\n   \\+---[^]*?\n (BLANCAS JUEGAN |NEGRAS JUEGAN  )\n");

struct Shown {
    std::string label;
    char side;  // 'w' or 'b'
};

std::vector<Shown> labelled_boards(const std::string& output) {
    std::vector<Shown> shown;
    for (std::sregex_iterator it(output.begin(), output.end(), LABELLED_BOARD), end; it != end; ++it)
        shown.push_back({(*it)[1].str(), (*it)[2].str()[0] == 'B' ? 'w' : 'b'});
    return shown;
}

TEST(TestSuiteAsciiBoard, TwentyThreeLabelledBoards) {
    const EngineRun run = run_engine("TEST\nQ\n", 120000);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output.find("tellusererror"), std::string::npos);  // every FEN is accepted
    const std::vector<Shown> shown = labelled_boards(run.output);
    ASSERT_EQ(shown.size(), 23u) << run.output;
    EXPECT_EQ(shown.front().label, "arasan -1   mov ... Tc1 ");
    EXPECT_EQ(shown[12].label, "TEST DE FRONTERA 22,(Irun Varsk) mov = Cg4xf2  ev > 0.0 ");
    EXPECT_EQ(shown.back().label, "Posicional 10    mov = .. Ac8!, la mejor defensa ");
    // The side lines follow the FENs' side fields.
    std::string sides;
    for (const Shown& s : shown) sides += s.side;
    EXPECT_EQ(sides, "bwbwwwwwwwwwbwwbwbwbbwb");
    // Each position is searched and its move reported.
    EXPECT_EQ(count_of(run.output, "\n\n  Mi jugada: "), 23);
}

TEST(TestSuiteAsciiBoard, LeavesTheLastPositionWithTheEnginesMove) {
    // Entry 23 has black to move; the engine's move is played and the board is
    // not redrawn by the search, so D shows white to move.
    const EngineRun run = run_engine("TEST\nD\nQ\n", 120000);
    const std::size_t last = run.output.rfind("Mi jugada: ");
    ASSERT_NE(last, std::string::npos) << run.output;
    const std::string after = run.output.substr(last);
    EXPECT_EQ(count_of(after, " BLANCAS JUEGAN \n"), 1) << after;
    EXPECT_EQ(count_of(after, "NEGRAS JUEGAN"), 0) << after;
    EXPECT_EQ(run.status, 1);
}

}  // namespace
