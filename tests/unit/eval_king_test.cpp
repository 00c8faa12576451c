// Development, king shelter and the king attack.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval_terms.h"
#include "tests/support/eval_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// Development.
// ---------------------------------------------------------------------------
TEST(Development, NothingDevelopedAtTheStart) {
    eval_fixture("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", false);
    pos.moved_count = {};  // as after new_game: nothing has moved
    EXPECT_EQ(development_term(WHITE), -100);
    EXPECT_EQ(development_term(BLACK), -100);
    EXPECT_EQ(es.white_development, 0);
    EXPECT_EQ(es.black_development, 0);
}

TEST(Development, CountsCastlingAndPiecesGoneFromHome) {
    // Read from the position a FEN gives: White has no castling right (so it
    // counts as castled), and every square but the castling squares and the
    // minor pieces still at home counts as moved. White: castled, e2, d2, f1
    // and g1 gone (5, -20), +20 for castling, +10 for the e4 pawn. Black: e7,
    // d7, b8, f8 and g8 (5, -20), +10 for e5; d7 is no longer blocked.
    eval_fixture("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQ1RK1 b kq -", false);
    EXPECT_EQ(development_term(WHITE), 20 + 10 - 20);
    EXPECT_EQ(es.white_development, 5);
    EXPECT_EQ(development_term(BLACK), 10 - 20);
    EXPECT_EQ(es.black_development, 5);
}

TEST(Development, BlockedCentrePawnAndAPawnDown) {
    // Nothing moved, no castling: -100, and the d2 pawn blocked by the bishop
    // on d3 costs 20 more.
    eval_fixture("rnbqkbnr/pppppppp/8/8/8/3B4/PPPPPPPP/RN1QKBNR w KQkq -", false);
    pos.moved_count = {};
    EXPECT_EQ(development_term(WHITE), -120);

    // A pawn down with as many pieces as the opponent: -40.
    eval_fixture("rnbqkbnr/pppppppp/8/8/8/8/PPP1PPPP/RNBQKBNR w KQkq -", false);
    pos.moved_count = {};
    EXPECT_EQ(development_term(WHITE), -140);
    EXPECT_EQ(development_term(BLACK), -100);
    // The same with a piece for it: no penalty.
    eval_fixture("rnbqkb1r/pppppppp/8/8/8/8/PPP1PPPP/RNBQKBNR w KQkq -", false);
    pos.moved_count = {};
    EXPECT_EQ(development_term(WHITE), -100);
}

// ---------------------------------------------------------------------------
// King shelter.
// ---------------------------------------------------------------------------
// The shelter of side's king, scaled by a full set of enemy pieces unless the
// position's own sums are wanted.
std::int32_t shelter(const std::string& fen, int side, bool full_enemy_set = true) {
    eval_fixture(fen, false);
    if (full_enemy_set) (side == WHITE ? es.black_nonpawn : es.white_nonpawn) = START_NONPAWN;
    return king_shelter_term(side);
}

TEST(KingShelter, WhiteValuesAndTheirBlackMirror) {
    struct Case {
        const char* fen;
        int expected;
    };
    // Black pawns stand on every file next to the white king, so no file is
    // open unless a case says so.
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/6K1 w - -", 0 + 6 + 4},                   // f2 g2 h2
        {"6k1/5ppp/8/8/8/6P1/5PBP/6K1 w - -", 0 + 22},                    // fianchetto
        {"6k1/5ppp/8/8/8/6P1/5PB1/6K1 w - -", 0 - 6 - 16},                // fianchetto without h2
        {"6k1/5ppp/8/8/8/5P2/6PP/6K1 w - -", -6 + 6 + 4},                 // f3
        {"6k1/5ppp/8/8/8/8/6P1/7K w - -", -10 + 6 - 16},                  // only g2
        {"6k1/5pp1/8/8/8/7p/5PPP/6K1 w - -", 10 - 8},                     // enemy pawn on h3
        {"6k1/5pp1/8/8/7p/8/5PPP/6K1 w - -", 10 - 4},                     // ... on h4
        {"6k1/5p1p/8/8/8/6p1/5P1P/6K1 w - -", 0 - 14 + 4 - 8},            // g-pawn gone, enemy on g3
        {"1k6/ppp5/8/8/8/8/PPP5/1K6 w - -", 2 + 4 + 4},                   // a2 b2 c2
        {"1k6/ppp5/8/8/8/1P6/PBP5/1K6 w - -", 2 + 12},                    // fianchetto on the queen side
        {"1k6/ppp5/8/8/8/PP6/2P5/1K6 w - -", 2 - 8 - 8},                  // a3 b3
        {"1k6/1pp5/8/8/8/p7/PPP5/1K6 w - -", 2 + 4 + 4 - 8},              // enemy pawn on a3
        {"1k6/ppp5/8/8/8/8/PPP5/3K4 w - -", -24 - 16},                    // d1 is a centre file: d, e open
        {"rnbqk2r/ppp3pp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", -12 - 8 - 8},  // e1, d/e/f without black pawns
        {"6k1/5pp1/8/8/8/8/5PPP/6K1 w - -", 0 + 6 + 4 - 8},               // h-file half open
        {"6k1/5pp1/8/8/8/8/5PP1/6K1 w - -", 0 + 6 - 16 - 16},             // h-file open
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shelter(c.fen, WHITE), c.expected) << c.fen;
        EXPECT_EQ(shelter(mirrored_fen(c.fen), BLACK), c.expected) << c.fen << " mirrored";
    }
}

TEST(KingShelter, PawnStormOnlyAgainstOppositeCastling) {
    // Both have castled (no rights), kings five files apart: the black g4 pawn
    // storms (-24), the f7 and h7 pawns are too far back.
    const char* fen = "1k6/ppp2p1p/8/8/6p1/8/5PPP/6K1 w - -";
    EXPECT_EQ(shelter(fen, WHITE), 10 - 24);
    EXPECT_EQ(shelter(mirrored_fen(fen), BLACK), 10 - 24);
    eval_fixture(fen, false);
    es.black_nonpawn = START_NONPAWN;
    pos.black_castled = 0;
    EXPECT_EQ(king_shelter_term(WHITE), 10);

    // On the queen side: c4 -8, b3 -24 (over the b2 pawn's +4), a5 -8.
    EXPECT_EQ(shelter("6k1/5ppp/8/p7/2p5/1p6/PPP5/1K6 w - -", WHITE), 2 + 4 + 4 - 8 - 24 - 8);
}

TEST(KingShelter, BlackKingOnTheFFileCountsAsKingSide) {
    // White's king on f1 is in the centre and gets no pawn terms; Black's on
    // f8 is scored like a castled king: f7 0, g7 +6, h7 +4.
    const char* fen = "5k2/5ppp/8/8/8/8/4PPP1/5K2 b - -";
    EXPECT_EQ(shelter(fen, BLACK), 10);
    EXPECT_EQ(shelter(mirrored_fen(fen), WHITE), 0);
}

TEST(KingShelter, ScaledByTheEnemyPieces) {
    // The enemy has a rook only: 10 * 520 / 3330 = 1 and -22 * 520 / 3330 =
    // -3 (truncated toward zero); with no pieces the shelter is worthless.
    EXPECT_EQ(shelter("r5k1/5ppp/8/8/8/8/5PPP/6K1 w - -", WHITE, false), 1);
    EXPECT_EQ(shelter("r5k1/5ppp/8/8/8/6P1/5PB1/6K1 w - -", WHITE, false), -3);
    EXPECT_EQ(shelter("6k1/5ppp/8/8/8/6P1/5PB1/6K1 w - -", WHITE, false), 0);
}

// ---------------------------------------------------------------------------
// King attack.
// ---------------------------------------------------------------------------
TEST(KingAttack, OneAttackerMakesNoAttack) {
    eval_fixture("6k1/5ppp/7P/8/8/8/8/6K1 w - -", false);
    es.white_attackers = 1;
    es.white_attack_weight = 12;
    EXPECT_EQ(king_attack_term(WHITE), 0);
    EXPECT_EQ(es.white_attack_weight, 12);
}

TEST(KingAttack, WeightPlusPawnHitsReadsTheTable) {
    struct Case {
        const char* fen;
        int weight, expected_weight, expected;
    };
    // Black king g8: its squares f8, h8, f7, g7 and h7.
    const Case cases[] = {
        {"6k1/8/8/8/8/8/8/6K1 w - -", 3, 3, 21},      {"6k1/8/7P/8/8/8/8/6K1 w - -", 3, 4, 34},  // h6 hits g7
        {"6k1/8/5P1P/8/8/8/8/6K1 w - -", 3, 4, 34},  // f6 and h6 both hit g7: one square, one hit
        {"6k1/8/6P1/8/8/8/8/6K1 w - -", 3, 5, 56},   // g6 hits f7 and h7
        {"6k1/6P1/8/8/8/8/8/6K1 w - -", 3, 5, 56},   // g7 hits f8 and h8
        {"6k1/8/8/8/8/8/8/6K1 w - -", 15, 15, 550},   {"6k1/8/8/8/8/8/8/6K1 w - -", 24, 24, 600},
        {"6k1/8/6P1/8/8/8/8/6K1 w - -", 25, 27, 600},  // above the table: its last entry
    };
    for (const Case& c : cases) {
        eval_fixture(c.fen, false);
        es.white_attackers = 2;
        es.white_attack_weight = c.weight;
        EXPECT_EQ(king_attack_term(WHITE), c.expected) << c.fen;
        EXPECT_EQ(es.white_attack_weight, c.expected_weight) << c.fen;

        eval_fixture(mirrored_fen(c.fen), false);
        es.black_attackers = 2;
        es.black_attack_weight = c.weight;
        EXPECT_EQ(king_attack_term(BLACK), c.expected) << c.fen << " mirrored";
        EXPECT_EQ(es.black_attack_weight, c.expected_weight) << c.fen << " mirrored";
    }
}

}  // namespace
