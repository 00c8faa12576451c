// The special endings: each recogniser's worked values, from both sides to move.
#include <gtest/gtest.h>

#include "eval/eval_terms.h"
#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/test_position.h"

namespace {

struct EndingCase {
    const char* fen;
    std::int32_t score;  // evaluate from the side to move's view
    const char* why;
};

TEST(EvalEndings, RecognisedValues) {
    new_game();
    const EndingCase cases[] = {
        // Lone king: 990 + 300 - 12 * dist(e4, a8) - 0.
        {"k7/8/8/8/4K3/8/8/3Q4 w - -", 1242, "queen against bare king"},
        {"k7/8/8/8/4K3/8/8/3Q4 b - -", -1242, "the same, black to move"},
        // Bishop and knight: 650 - 12 * 2 - the corner table at a8.
        {"k7/8/2K5/8/8/8/8/2B3N1 w - -", 426, "dark bishop, a8 is the wrong corner"},
        {"k7/8/2K5/8/8/8/8/3B2N1 w - -", 626, "light bishop, a8 is the mating corner"},
        // One piece each.
        {"k7/8/2K5/8/8/8/8/2R1b3 w - -", 140, "rook against bishop: 230 - 70 - 20"},
        {"k7/r7/2K5/8/8/8/8/7R w - -", 56, "equal pieces: centre value of c6 minus a8"},
        {"k7/r7/2K5/8/8/8/8/7R b - -", -56, "equal pieces, black to move"},
        // Queen against a pawn on the seventh.
        {"8/8/8/8/8/3k4/2p5/K6Q w - -", 0, "c-pawn with its king near"},
        {"8/8/8/8/8/4k3/3p4/K6Q w - -", 770, "d-pawn: 850 - 20 * 4"},
        // Rook and pawn against rook.
        {"8/1r6/1k6/8/8/2K5/P7/7R w - -", 0, "the defending king is nearer the corner"},
        {"8/1K6/8/P3k3/8/8/2r5/7R w - -", 280, "20 * 5 + 100 + 20 * 4"},
        {"8/1K6/8/P3k3/8/8/2r5/7R b - -", -280, "the same, black to move"},
        // Bishop and pawn against king.
        {"1k6/8/8/8/8/8/P7/2B1K3 w - -", 0, "rook pawn with the wrong bishop"},
        {"1k6/8/8/8/8/8/P7/3BK3 b - -", -440, "the right bishop"},
        // Bishop and pawn against bishop.
        {"8/1b6/1k6/8/8/2K5/P7/1B6 w - -", 125, "same colours: 140 + 10 - 25"},
        {"8/2b5/8/2k5/8/2K5/P7/1B6 w - -", 2, "opposite colours, a5 covered"},
        {"8/k1b5/8/8/8/2K5/P7/1B6 w - -", 0, "defending king in front, on the dark a7"},
        // King and pawn against king.
        {"4k3/8/8/8/8/8/4P3/4K3 w - -", 0, "king behind its pawn"},
        {"8/8/8/8/8/p1k5/8/K7 b - -", 0, "rook pawn, white king in the corner"},
        {"8/8/8/8/8/p1k5/8/K7 w - -", 0, "rook pawn, white to move"},
        {"4k3/8/4K3/4P3/8/8/8/8 w - -", 500, "king on the sixth before its pawn"},
        {"4k3/8/4K3/4P3/8/8/8/8 b - -", -500, "the same, black to move"},
        {"7k/8/8/2P5/8/8/8/4K3 w - -", 500, "the square rule"},
        {"7k/8/8/2P5/8/8/8/4K3 b - -", -500, "the square rule, black to move"},
        {"8/8/8/4k3/8/4K3/4P3/8 w - -", 0, "opposition against the side to move"},
        {"8/8/8/4k3/8/4K3/4P3/8 b - -", -440, "opposition with black to move"},
        {"8/8/8/8/8/3k4/3p4/3K4 b - -", 540, "black: king behind its pawn on the seventh wins"},
        {"3k4/3P4/3K4/8/8/8/8/8 w - -", 0, "white: the same squares mirrored are a draw"},
    };
    for (const EndingCase& c : cases) {
        ASSERT_EQ(setup_fen(c.fen), "") << c.fen;
        EXPECT_EQ(evaluate(-32000, 32000), c.score) << c.fen << " (" << c.why << ")";
    }
}

TEST(EvalEndings, BishopCovers) {
    new_game();
    ASSERT_EQ(setup_fen("1b2k3/8/8/8/4P3/8/8/4K3 w - -"), "");
    EXPECT_TRUE(bishop_covers(A7, BLACK));   // b8 next on the diagonal
    EXPECT_TRUE(bishop_covers(F4, BLACK));   // through e5, d6, c7
    EXPECT_FALSE(bishop_covers(F4, WHITE));  // it is black's bishop
    EXPECT_TRUE(bishop_covers(H2, BLACK));   // the whole diagonal g3 .. c7 is open
    EXPECT_FALSE(bishop_covers(C8, BLACK));  // same rank: not a diagonal
    EXPECT_FALSE(bishop_covers(F3, BLACK));  // e4 pawn stands in the way
    // The square past a queening square is off the board and covered by nobody.
    EXPECT_FALSE(bishop_covers(A8 + 10, BLACK));
}

}  // namespace
