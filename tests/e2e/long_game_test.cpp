// Games driven to the end of the history stack: thousands of plies entered in
// two-player or force mode, with take-backs on the way. At the bound every move
// is refused in clear words and nothing is written past the stack; a new game
// then plays normally.
#include <gtest/gtest.h>

#include <string>

#include "position/position.h"
#include "tests/support/engine_process.h"

namespace {

// Knights out and home again: a game that can go on for ever.
const char* shuffle_move(int ply) {
    static const char* const CYCLE[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    return CYCLE[ply % 4];
}

// Moves up to the bound, taking two plies back and playing them again every
// 250 plies; take_back is the command that takes one ply back.
std::string moves_to_the_bound(const std::string& take_back) {
    std::string input;
    for (int ply = 0; ply < GAME_PLY_LIMIT; ++ply) {
        input += std::string(shuffle_move(ply)) + "\n";
        if (ply % 250 == 249)
            input += take_back + take_back + shuffle_move(ply - 1) + "\n" + shuffle_move(ply) + "\n";
    }
    return input;
}

TEST(LongGame, ConsoleRefusesMovesAtTheBoundThenPlaysANewGame) {
    const std::string next = shuffle_move(GAME_PLY_LIMIT);
    const std::string input = "dos\n" + moves_to_the_bound("r\n") +
                              next + "\n" + next + "\n" + next + "\n" +          // refused three times
                              "r\n" + shuffle_move(GAME_PLY_LIMIT - 1) + "\n" +  // a free entry: played
                              next + "\n" +                                       // refused
                              "go\nauto\nd\n" +                                   // the engine has no room either
                              "new\ne2e4\nq\n";
    const EngineRun run = run_engine(input, 300000);
    const std::string refusal = "\n Partida demasiado larga: no caben más jugadas.\n";
    EXPECT_EQ(count_of(run.output, refusal + "Jugada ilegal o Comando no reconocido\n"), 4);
    EXPECT_EQ(count_of(run.output, "Jugada ilegal o Comando no reconocido"), 4);  // every other move was played
    // From the first refusal to NEW the engine plays nothing.
    const std::size_t new_game_at = run.output.rfind("Su jugada: Su jugada: ");
    ASSERT_NE(new_game_at, std::string::npos);
    const std::size_t first_refusal = run.output.find(refusal);
    ASSERT_LT(first_refusal, new_game_at);
    const std::string at_the_bound = run.output.substr(first_refusal, new_game_at - first_refusal);
    EXPECT_EQ(count_of(at_the_bound, "Mi jugada"), 0);
    EXPECT_NE(run.output.find("Mi jugada: Pe7-e5", new_game_at), std::string::npos);
    EXPECT_EQ(run.status, 1);  // 99 would be a sanitizer report
}

TEST(LongGame, XboardRefusesMovesAtTheBoundThenPlaysANewGame) {
    const std::string next = shuffle_move(GAME_PLY_LIMIT);
    const std::string input = "xboard\nprotover 2\nnew\nforce\n" + moves_to_the_bound("undo\n") +
                              next + "\n" + next + "\n" +
                              "remove\n" + shuffle_move(GAME_PLY_LIMIT - 2) + "\n" +
                              shuffle_move(GAME_PLY_LIMIT - 1) + "\n" + next + "\n" +
                              "go\nping 1\n" +
                              "new\ne2e4\nping 2\nquit\n";
    const EngineRun run = run_engine(input, 300000);
    EXPECT_EQ(count_of(run.output, "Illegal move (game too long): " + next + "\n"), 3);
    EXPECT_EQ(count_of(run.output, "Error"), 0);
    const std::string after_go = between(run.output, "pong 1\n", "pong 2\n");
    EXPECT_NE(after_go.find("move e7e5"), std::string::npos) << after_go;
    EXPECT_EQ(run.status, 0);
}

}  // namespace
