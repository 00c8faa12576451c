// Pawn structure and passed pawns: the worked values of single pawns, read
// after evaluate has built the pawn files for the position.
#include <gtest/gtest.h>

#include "eval/eval_terms.h"
#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/test_position.h"

namespace {

// Sets up fen and runs a full evaluation, which leaves the piece lists and the
// pawn files in es for the pawn terms.
void scan(const char* fen) {
    if (square_distance[100 * A1 + H8] == 0) new_game();
    ASSERT_EQ(setup_fen(fen), "") << fen;
    const std::int32_t before = full_evaluations;
    evaluate(-32000, 32000);
    ASSERT_EQ(full_evaluations, before + 1) << fen;
}

struct PawnCase {
    const char* fen;
    int cell;
    bool endgame_term;
    std::int32_t score;
    const char* why;
};

TEST(EvalPawns, SinglePawnValues) {
    const PawnCase cases[] = {
        {"4k3/8/8/4p3/4P3/8/8/4K3 w - -", E4, false, 15, "isolated e4: 25 - 10"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", D2, false, -20, "d2 beside c2 and e2"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", E7, false, -20, "e7 mirrored"},
        {"1n4kn/8/3P4/8/8/2P5/8/6K1 w - -", D6, false, 176, "passed d6: 16 + 150 + 10"},
        {"1n4kn/3p4/3P4/8/8/2P5/8/6K1 w - -", D6, false, 16, "d6 facing d7 is not free"},
        {"1n4kn/8/3P4/8/8/2P5/8/6K1 w - -", D6, true, 16 + 150 + 10, "endgame term of the same pawn"},
        // The rook behind a passed pawn (black has a rook and a knight: v = 100).
        {"6kn/7r/8/P7/8/8/8/R5K1 w - -", A5, true, 82, "white rook on a1 is not looked at"},
        {"6kn/7r/8/P7/8/8/R7/6K1 w - -", A5, true, 132, "white rook behind on a2"},
        {"6kn/8/8/P7/8/r7/8/6KR w - -", A5, true, 32, "black rook behind on a3"},
        {"r5k1/8/8/8/p7/8/7R/6KN b - -", A4, true, 132, "black's walk reaches its own back rank"},
    };
    for (const PawnCase& c : cases) {
        scan(c.fen);
        EXPECT_EQ(c.endgame_term ? pawn_term_eg(c.cell) : pawn_term_mg(c.cell), c.score)
            << c.fen << " (" << c.why << ")";
    }
}

TEST(EvalPawns, UnstoppablePawnEntersTheRace) {
    // a5 needs 3 moves, the h8 king 7; black's h6 pawn (4 moves, king e1 3 away) can be caught.
    scan("7k/8/7p/P7/8/8/8/4K3 w - -");
    EXPECT_TRUE(es.white_race);
    EXPECT_EQ(es.white_race_count, 3);
    EXPECT_FALSE(es.black_race);
    EXPECT_EQ(es.black_race_count, 8);

    // With black to move the pawn needs one more, still fewer than 7.
    scan("7k/8/7p/P7/8/8/8/4K3 b - -");
    EXPECT_EQ(es.white_race_count, 4);

    // A king in the square catches it.
    scan("8/8/2k4p/P7/8/8/8/4K3 w - -");
    EXPECT_FALSE(es.white_race);
}

TEST(EvalPawns, RaceDecidesTheEvaluation) {
    // The same pawns, the black king either far (race won) or in the square.
    scan("7k/8/7p/P7/8/8/8/4K3 w - -");
    const std::int32_t far = evaluate(-32000, 32000);
    scan("8/8/2k4p/P7/8/8/8/4K3 w - -");
    const std::int32_t near = evaluate(-32000, 32000);
    EXPECT_GT(far - near, 300);
}

}  // namespace
