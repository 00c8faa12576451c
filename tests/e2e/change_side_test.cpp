// The console's C (the other side moves next) against take-backs and checks.
#include <gtest/gtest.h>

#include "tests/support/engine_process.h"

namespace {

const std::string PROMPT = "Su jugada: ";

// The last board drawn before the end of the run.
std::string last_board(const std::string& output) {
    const std::size_t start = output.rfind("   +---");
    const std::size_t top = output.rfind("\n 8 |", start);
    return top == std::string::npos ? "" : output.substr(top);
}

TEST(ChangeSide, TakeBackAfterChangeRestoresTheMoverToMove) {
    // Black's b7-b5 is taken back although C gave Black the move meanwhile: Black
    // is to move again, with the pawn home and a2-a4 still on the board.
    const EngineRun run = run_engine("dos\na2a4\nb7b5\nc\nr\nd\n");
    const std::string board = last_board(run.output);
    EXPECT_NE(board.find(" 7 |*P |*P |*P |*P |*P |*P |*P |*P |"), std::string::npos) << board;
    EXPECT_NE(board.find(" 4 | P |   |"), std::string::npos) << board;
    EXPECT_NE(board.find("NEGRAS JUEGAN"), std::string::npos) << board;
}

TEST(ChangeSide, RefusedWhileTheSideToMoveIsInCheck) {
    // After 1. e4 f6 2. Qh5+ Black is in check; giving White the move would let
    // White take the king.
    const EngineRun run = run_engine("dos\ne2e4\nf7f6\nd1h5\nc\nd\n");
    EXPECT_NE(run.output.find(PROMPT + "Jugada ilegal o Comando no reconocido\n" + PROMPT), std::string::npos);
    EXPECT_NE(last_board(run.output).find("NEGRAS JUEGAN"), std::string::npos);
    EXPECT_EQ(run.status, 1);
}

}  // namespace
