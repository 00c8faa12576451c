// Moves typed at the console: playing them, refusing them, promotions and R.
// Every transcript starts with DOS, so the engine only plays the moves typed.
#include <gtest/gtest.h>
#include <string>

#include "tests/support/engine_process.h"

namespace {

const std::string PROMPT = "Su jugada: ";
const std::string REFUSED = "Jugada ilegal o Comando no reconocido\n";

// The drawn rank of the last board in the output, e.g. " 8 |*T |*C | ... |".
std::string last_rank(const std::string& output, char rank) {
    const std::string head = std::string(" ") + rank + " |";
    const std::size_t at = output.rfind(head);
    if (at == std::string::npos) return "";
    return output.substr(at, output.find('\n', at) - at);
}

TEST(ConsoleMoves, PlayedInAnyCaseAndTakenBack) {
    const EngineRun run = run_engine("dos\nE2E4\ne7e5junk\nd\nr\nd\nq\n");
    EXPECT_EQ(count_of(run.output, REFUSED), 0);
    // After both moves, then after taking one back.
    EXPECT_NE(run.output.find(" 5 |   |   |   |   |*P |   |   |   |\n"), std::string::npos);
    EXPECT_EQ(last_rank(run.output, '7'), " 7 |*P |*P |*P |*P |*P |*P |*P |*P |");
    EXPECT_EQ(last_rank(run.output, '4'), " 4 |   |   |   |   | P |   |   |   |");
    EXPECT_NE(run.output.rfind("NEGRAS JUEGAN"), std::string::npos);
}

TEST(ConsoleMoves, RTakesBackWheneverAMoveWasPlayed) {
    // The only move of the game comes back; with nothing left, R only draws the board.
    const EngineRun run = run_engine("dos\ne2e4\nr\nr\nd\ne2e4\nd\nq\n");
    EXPECT_EQ(count_of(run.output, REFUSED), 0);
    // The boards of the start, of both R and of D: all with white's pawns at home.
    EXPECT_EQ(count_of(run.output, " 2 | P | P | P | P | P | P | P | P |"), 4);
    EXPECT_EQ(count_of(run.output, "BLANCAS JUEGAN"), 4);
    EXPECT_EQ(last_rank(run.output, '4'), " 4 |   |   |   |   | P |   |   |   |");  // played again
}

TEST(ConsoleMoves, ImpossibleTextsAreRefusedSilently) {
    const EngineRun run = run_engine("dos\ne2e\ne2e5\ni2i4\ne1e2\nq\n");
    EXPECT_EQ(count_of(run.output, PROMPT + REFUSED), 4);
    EXPECT_EQ(count_of(run.output, "jaque"), 0);
}

TEST(ConsoleMoves, APinnedPieceMayNotMove) {
    // 1. d4 e5 2. c3 Bb4: the pawn on c3 shields the king on e1.
    const EngineRun run = run_engine("dos\nd2d4\ne7e5\nc2c3\nf8b4\nc3c4\nd\nq\n");
    EXPECT_NE(run.output.find(PROMPT + "\nRey blanco en e1 en jaque\n" + REFUSED), std::string::npos);
    EXPECT_EQ(count_of(run.output, REFUSED), 1);
    EXPECT_EQ(last_rank(run.output, '3'), " 3 |   |   | P |   |   |   |   |   |");
    EXPECT_NE(run.output.rfind("BLANCAS JUEGAN"), std::string::npos);
}

TEST(ConsoleMoves, BlackMayNotIgnoreACheck) {
    // 1. e4 d6 2. Bb5+: a knight move leaves the black king in check, a block does not.
    const EngineRun run = run_engine("dos\ne2e4\nd7d6\nf1b5\ng8f6\nc7c6\nq\n");
    EXPECT_NE(run.output.find(PROMPT + "\nRey negro en e8 en jaque\n" + REFUSED), std::string::npos);
    EXPECT_EQ(count_of(run.output, REFUSED), 1);
}

// White walks its f-pawn to e7 while the black king steps aside to f5.
const std::string TO_E7 = "dos\nf2f4\ne7e5\nf4e5\ne8e7\ng1f3\ne7e6\nb1c3\ne6f5\ne5e6\na7a6\ne6e7\na6a5\n";

struct Promotion {
    const char* typed;
    const char* rank8;
};

class ConsolePromotion : public testing::TestWithParam<Promotion> {};

TEST_P(ConsolePromotion, Letter) {
    const EngineRun run = run_engine(TO_E7 + GetParam().typed + "\nd\nq\n");
    EXPECT_EQ(count_of(run.output, REFUSED), 0);
    EXPECT_EQ(last_rank(run.output, '8'), GetParam().rank8);
    EXPECT_EQ(last_rank(run.output, '7'), " 7 |   |*P |*P |*P |   |*P |*P |*P |");
}

INSTANTIATE_TEST_SUITE_P(
    Letters, ConsolePromotion,
    testing::Values(Promotion{"e7e8", " 8 |*T |*C |*A |*D | D |*A |*C |*T |"},
                    Promotion{"e7e8q", " 8 |*T |*C |*A |*D | D |*A |*C |*T |"},
                    Promotion{"e7e8x", " 8 |*T |*C |*A |*D | D |*A |*C |*T |"},
                    Promotion{"e7e8t", " 8 |*T |*C |*A |*D | T |*A |*C |*T |"},
                    Promotion{"e7e8r", " 8 |*T |*C |*A |*D | T |*A |*C |*T |"},
                    Promotion{"e7e8a", " 8 |*T |*C |*A |*D | A |*A |*C |*T |"},
                    Promotion{"e7e8b", " 8 |*T |*C |*A |*D | A |*A |*C |*T |"},
                    Promotion{"e7e8c", " 8 |*T |*C |*A |*D | C |*A |*C |*T |"},
                    Promotion{"e7e8n", " 8 |*T |*C |*A |*D | C |*A |*C |*T |"},
                    Promotion{"e7d8c", " 8 |*T |*C |*A | C |   |*A |*C |*T |"}));

TEST(ConsoleMoves, PromotionTakenBack) {
    const EngineRun run = run_engine(TO_E7 + "e7e8t\nr\nd\nq\n");
    EXPECT_EQ(last_rank(run.output, '8'), " 8 |*T |*C |*A |*D |   |*A |*C |*T |");
    EXPECT_EQ(last_rank(run.output, '7'), " 7 |   |*P |*P |*P | P |*P |*P |*P |");
}

TEST(ConsoleMoves, CastlingAndEnPassantTypedAsTheirKingOrPawnMove) {
    const EngineRun run =
        run_engine("dos\ne2e4\na7a6\ne4e5\nd7d5\ne5d6\ng8f6\ng1f3\nb7b6\nf1e2\nc8b7\ne1g1\nd\nq\n");
    EXPECT_EQ(count_of(run.output, REFUSED), 0);
    EXPECT_EQ(last_rank(run.output, '6'), " 6 |*P |*P |   | P |   |*C |   |   |");
    EXPECT_EQ(last_rank(run.output, '5'), " 5 |   |   |   |   |   |   |   |   |");
    EXPECT_EQ(last_rank(run.output, '1'), " 1 | T | C | A | D |   | T | R |   |");
}

TEST(ConsoleMoves, AGameTooLongForTheHistory) {
    // Knights out and back until the game fills what the history may hold.
    std::string input = "dos\n";
    for (int i = 0; i < 464; ++i) input += "g1f3\ng8f6\nf3g1\nf6g8\n";
    input += "e2e4\nd\nq\n";
    const EngineRun run = run_engine(input);
    EXPECT_EQ(count_of(run.output, REFUSED), 1);
    EXPECT_NE(run.output.find(PROMPT + "\n Partida demasiado larga: no caben más jugadas.\n" + REFUSED),
              std::string::npos);
    EXPECT_EQ(last_rank(run.output, '4'), " 4 |   |   |   |   |   |   |   |   |");
}

}  // namespace
