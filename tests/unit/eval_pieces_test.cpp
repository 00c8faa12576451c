// The piece terms: knights, bishops, rooks, queens and kings, the reach walk
// with its king-zone tallies, knight outposts and rook pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "eval/eval_terms.h"
#include "tests/support/eval_fixture.h"

namespace {

// The term of the piece on cell in the chosen variant.
std::int32_t piece_term(int cell, bool endgame) {
    const int code = pos.board[cell], side = code > 0 ? WHITE : BLACK;
    switch (std::abs(code)) {
        case KNIGHT:
            return endgame ? knight_term_eg(cell, side) : knight_term_mg(cell, side);
        case BISHOP:
            return endgame ? bishop_term_eg(cell, side) : bishop_term_mg(cell, side);
        case ROOK:
            return endgame ? rook_term_eg(cell, side) : rook_term_mg(cell, side);
        case QUEEN:
            return endgame ? queen_term_eg(cell, side) : queen_term_mg(cell, side);
        case KING:
            return endgame ? king_term_eg(cell, side) : king_term_mg(cell, side);
        default:
            return 0;
    }
}

// What one colour's piece loop leaves behind: the sum of its terms and its tallies.
struct SideResult {
    std::int32_t score, knights, bishops, rooks, queens, knight_1, knight_2, rook_1, rook_2, bishop_color,
        attack_weight, attackers;
};

// Scores every non-pawn piece of side in list order (a1 ... h8). Cells are
// reported in the side's own orientation (turned for Black) so that a
// position and its mirrored twin can be compared field by field.
SideResult score_side(int side, bool endgame) {
    std::int32_t score = 0;
    for (int cell = A1; cell <= H8; ++cell) {
        const int code = pos.board[cell];
        if (code == OFF_BOARD || code * side <= 0 || std::abs(code) == PAWN) continue;
        score += piece_term(cell, endgame);
    }
    const auto own = [side](int cell) { return cell == 0 || side == WHITE ? cell : mirrored_cell(cell); };
    if (side == WHITE)
        return {score,
                es.white_knights,
                es.white_bishops,
                es.white_rooks,
                es.white_queens,
                own(es.white_knight_1),
                own(es.white_knight_2),
                own(es.white_rook_1),
                own(es.white_rook_2),
                es.white_bishop_color,
                es.white_attack_weight,
                es.white_attackers};
    return {score, es.black_knights, es.black_bishops, es.black_rooks, es.black_queens,
            own(es.black_knight_1), own(es.black_knight_2), own(es.black_rook_1), own(es.black_rook_2),
            // A mirrored square keeps its file and turns its rank: its colour flips.
            1 - es.black_bishop_color, es.black_attack_weight, es.black_attackers};
}

// Both colours list their pieces a1 ... h8, so a mirrored twin meets them in
// another order: recorded pairs compare as pairs, and the bishop colour only
// when there is one bishop.
void expect_same(const SideResult& a, const SideResult& b, const std::string& where) {
    const auto same_pair = [](int a1, int a2, int b1, int b2) {
        return (a1 == b1 && a2 == b2) || (a2 != 0 && a1 == b2 && a2 == b1);
    };
    EXPECT_EQ(a.score, b.score) << where;
    EXPECT_EQ(a.knights, b.knights) << where;
    EXPECT_EQ(a.bishops, b.bishops) << where;
    EXPECT_EQ(a.rooks, b.rooks) << where;
    EXPECT_EQ(a.queens, b.queens) << where;
    EXPECT_TRUE(same_pair(a.knight_1, a.knight_2, b.knight_1, b.knight_2)) << where;
    EXPECT_TRUE(same_pair(a.rook_1, a.rook_2, b.rook_1, b.rook_2)) << where;
    if (a.bishops == 1) {
        EXPECT_EQ(a.bishop_color, b.bishop_color) << where;
    }
    EXPECT_EQ(a.attack_weight, b.attack_weight) << where;
    EXPECT_EQ(a.attackers, b.attackers) << where;
}

// ---------------------------------------------------------------------------
// Black mirrors White exactly: each colour's pieces in a position score and
// tally what the other colour's pieces score in the mirrored twin. (No endgame
// queen stands on rank 3 or 6 and no bishop on h4/h5 here: those tables are
// not mirror images.)
// ---------------------------------------------------------------------------
TEST(PieceTerms, BlackMirrorsWhite) {
    struct Case {
        const char* fen;
        bool endgame;
        int development;  // both counts
        bool uncastled;   // clear both castled flags (a FEN cannot say so with the king off e1)
    };
    const Case cases[] = {
        {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ -", false, 6, false},
        {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ -", false, 3, false},
        {"r4rk1/1bq1bppp/p2ppn2/1p6/3NPP2/1BN1B3/PPPQ2PP/2KR3R w - -", false, 6, false},
        {"2r2rk1/pb1nqppp/1p2pn2/2pp4/2PP1B2/1PNBPN2/P3QPPP/R4RK1 b - -", false, 5, false},
        {"6k1/5pp1/7p/3Q4/1N6/8/5PPP/2R3K1 w - -", false, 6, false},  // white attacks, black has no queen
        {"r1bq1rk1/ppp2ppp/2n5/3p2NQ/3P4/3B4/PPP2PPP/R4RK1 w - -", false, 6, false},  // three attackers
        {"rn1qk2r/Bppp1ppp/1p6/8/8/8/PPPP1PPP/RN1QK2R w KQkq -", false, 6, false},    // trapped bishop on a7
        {"r1k4r/8/8/8/8/8/7R/R4K2 w - -", false, 6, true},  // uncastled kings shut in a rook
        {"8/5k2/3r4/8/2N5/8/1Q2K3/8 b - -", true, 6, false},
        {"8/1R3pk1/6p1/8/2B5/5K2/5P2/3r4 w - -", true, 6, false},
        {"8/8/4k3/8/4K3/8/8/R6r w - -", true, 6, false},  // opposition
        {"8/8/8/8/2k1K3/8/8/r6R b - -", true, 6, false},  // opposition on a rank
    };
    int most_attackers = 0;  // the cases must reach the attack tallies
    for (const Case& c : cases) {
        const std::string twin = mirrored_fen(c.fen);
        for (const int side : {WHITE, BLACK}) {
            eval_fixture(c.fen, c.endgame);
            es.white_development = es.black_development = c.development;
            if (c.uncastled) pos.white_castled = pos.black_castled = 0;
            const SideResult original = score_side(side, c.endgame);
            eval_fixture(twin, c.endgame);
            es.white_development = es.black_development = c.development;
            if (c.uncastled) pos.white_castled = pos.black_castled = 0;
            const SideResult mirrored = score_side(-side, c.endgame);
            expect_same(original, mirrored, std::string(c.fen) + (side == WHITE ? " white" : " black"));
            EXPECT_EQ(position_fault_text(), "");
            most_attackers = std::max(most_attackers, original.attackers);
        }
    }
    EXPECT_GE(most_attackers, 2);
}

// ---------------------------------------------------------------------------
// Knights.
// ---------------------------------------------------------------------------
TEST(PieceTerms, KnightInTheCorner) {
    // Two empty targets (b6, c7, no centre bonus, mobility 0), king e8 four
    // squares away: -140 + 5 tropism in the middlegame, -140 in the endgame.
    eval_fixture("N3k3/8/8/8/8/8/8/4K3 w - -", false);
    EXPECT_EQ(knight_term_mg(A8, WHITE), -140 + 5);
    EXPECT_EQ(es.white_knights, 1);
    EXPECT_EQ(es.white_knight_1, A8);
    eval_fixture("N3k3/8/8/8/8/8/8/4K3 w - -", true);
    EXPECT_EQ(knight_term_eg(A8, WHITE), -140);
}

TEST(PieceTerms, ThreeKnightsRecordTheFirstAndTheLast) {
    eval_fixture("4k3/8/8/8/8/8/8/1NN1K1N1 w - -", false);
    for (const int cell : {B1, C1, G1}) knight_term_mg(cell, WHITE);
    EXPECT_EQ(es.white_knights, 3);
    EXPECT_EQ(es.white_knight_1, B1);
    EXPECT_EQ(es.white_knight_2, G1);
}

TEST(PieceTerms, KnightHitsTheKingZoneInAttackMode) {
    // Knight f5, black king g8: all eight targets empty (mobility 16), centre
    // bonus e3 2 + d4 4 + d6 2, king three squares away (tropism 10). Of the
    // targets only g7 touches the king.
    const int expected = 10 + 8 + 16 + 10;
    eval_fixture("6k1/8/8/5N2/8/8/8/1Q1RK2R w - -", false);
    ASSERT_TRUE(es.white_attack_mode);
    EXPECT_EQ(knight_term_mg(F5, WHITE), expected);
    EXPECT_EQ(es.white_attack_weight, 1);
    EXPECT_EQ(es.white_attackers, 1);

    eval_fixture("6k1/8/8/5N2/8/8/8/3RK2R w - -", false);  // no queen: no attack mode
    ASSERT_FALSE(es.white_attack_mode);
    EXPECT_EQ(knight_term_mg(F5, WHITE), expected);
    EXPECT_EQ(es.white_attack_weight, 0);
    EXPECT_EQ(es.white_attackers, 0);
}

// ---------------------------------------------------------------------------
// Bishops.
// ---------------------------------------------------------------------------
TEST(PieceTerms, TrappedBishopScoresOnlyItsPenalty) {
    struct Case {
        const char* fen;
        int cell, expected;
    };
    // White has a queen and two more pieces (attack mode), and every trapped
    // bishop stands next to the black king: a walk would have hit its zone.
    const Case cases[] = {
        {"k7/B7/1p6/8/8/8/8/3QK1NR w - -", A7, -140}, {"7k/7B/6p1/8/8/8/8/3QK1NR w - -", H7, -140},
        {"kB6/2p5/8/8/8/8/8/3QK1NR w - -", B8, -140}, {"6B1/5pk1/8/8/8/8/8/3QK1NR w - -", G8, -140},
        {"8/k7/B7/1p6/8/8/8/3QK1NR w - -", A6, -70},  {"8/7k/7B/6p1/8/8/8/3QK1NR w - -", H6, -70},
    };
    for (const Case& c : cases) {
        for (const bool endgame : {false, true}) {
            eval_fixture(c.fen, endgame);
            EXPECT_EQ(piece_term(c.cell, endgame), c.expected) << c.fen;
            EXPECT_EQ(es.white_bishops, 1) << c.fen;
            EXPECT_EQ(es.white_bishop_color, SQUARE_COLOR[c.cell]) << c.fen;
            EXPECT_EQ(es.white_attackers, 0) << c.fen;
            EXPECT_EQ(es.white_attack_weight, 0) << c.fen;

            eval_fixture(mirrored_fen(c.fen), endgame);
            EXPECT_EQ(piece_term(mirrored_cell(c.cell), endgame), c.expected) << c.fen << " mirrored";
            EXPECT_EQ(es.black_attackers, 0) << c.fen << " mirrored";
        }
    }
    // Without the pawn the bishop on a7 is scored normally.
    eval_fixture("k7/B7/8/8/8/8/8/3QK1NR w - -", false);
    EXPECT_NE(bishop_term_mg(A7, WHITE), -140);
    EXPECT_EQ(es.white_attackers, 1);
}

TEST(PieceTerms, BlackBishopHasItsOwnTable) {
    // The white table holds -15 on h4 and -10 on h5; the black one -10 on both.
    // Bishops alone on the long edge diagonal: same walk either way.
    eval_fixture("4k3/8/8/8/7B/8/8/4K3 w - -", true);
    const int white_h4 = bishop_term_eg(H4, WHITE);
    eval_fixture("4k3/8/8/7b/8/8/8/4K3 w - -", true);
    EXPECT_EQ(bishop_term_eg(H5, BLACK), white_h4 + 5);
}

// ---------------------------------------------------------------------------
// Rooks.
// ---------------------------------------------------------------------------
TEST(PieceTerms, RookShutInByTheUncastledKing) {
    struct Case {
        const char* fen;
        int rook;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/6KR w - -", H1},
        {"4k3/8/8/8/8/8/7R/5K2 w - -", H2},
        {"4k3/8/8/8/8/8/8/R1K5 w - -", A1},
        {"4k3/8/8/8/8/8/1R6/1K6 w - -", B2},
    };
    for (const Case& c : cases) {
        eval_fixture(c.fen, false);
        pos.white_castled = 0;
        EXPECT_EQ(rook_term_mg(c.rook, WHITE), -80) << c.fen;
        EXPECT_EQ(es.white_rooks, 1) << c.fen;
        EXPECT_EQ(es.white_rook_1, 0) << c.fen;  // not recorded for the rook pairs

        pos.white_castled = 1;  // after castling the same rook is free
        EXPECT_NE(rook_term_mg(c.rook, WHITE), -80) << c.fen;
        EXPECT_EQ(es.white_rook_1, c.rook) << c.fen;

        eval_fixture(mirrored_fen(c.fen), false);
        pos.black_castled = 0;
        EXPECT_EQ(rook_term_mg(mirrored_cell(c.rook), BLACK), -80) << c.fen << " mirrored";
    }
}

TEST(PieceTerms, RookOnTheSeventhAndOpenFiles) {
    // Rook e7 on an open file: table 4, seventh rank 30, open file 30; walk
    // f7-h7, d7-a7, e8 and e6-e2 (the king stops it on e1): 13 empty cells
    // (mobility 22) with centre bonus 2 + 4 + 4 + 2.
    const int base = 4 + 30 + 30 + 12 + 22;
    eval_fixture("7k/4R3/8/8/8/8/8/4K3 w - -", false);
    EXPECT_EQ(rook_term_mg(E7, WHITE), base + 10);  // king h8 three away, not beside the file
    eval_fixture("5k2/4R3/8/8/8/8/8/4K3 w - -", false);
    EXPECT_EQ(rook_term_mg(E7, WHITE), base + 10 + 5);  // king f8 beside the file, one away

    // Half-open: a black pawn on e3 shortens the walk to e6-e4 (three cells,
    // centre 10) and leaves +10 for the file.
    eval_fixture("7k/4R3/8/8/8/4p3/8/4K3 w - -", false);
    EXPECT_EQ(rook_term_mg(E7, WHITE), 4 + 30 + 10 + 10 + 18 + 10);

    // Undeveloped: the table value alone.
    eval_fixture("7k/4R3/8/8/8/8/8/4K3 w - -", false);
    es.white_development = 4;
    EXPECT_EQ(rook_term_mg(E7, WHITE), 4);
    EXPECT_EQ(es.white_rooks, 1);
    EXPECT_EQ(es.white_rook_1, 0);

    // Endgame: mobility from its own table, no tropism, no development test.
    eval_fixture("7k/4R3/8/8/8/8/8/4K3 w - -", true);
    es.white_development = 0;
    EXPECT_EQ(rook_term_eg(E7, WHITE), 4 + 12 + 40 + 30 + 30);
}

TEST(PieceTerms, SliderStopsAtAPieceThatCountsInAttackMode) {
    // Rook g1 behind an open g-file up to the pawn g7 next to the black king.
    // In attack mode the pawn's square counts as a hit; the empty g2-g6 do not
    // touch the king.
    eval_fixture("6k1/6p1/8/8/8/8/8/1QN1K1R1 w - -", false);
    ASSERT_TRUE(es.white_attack_mode);
    const int with_attack = rook_term_mg(G1, WHITE);
    EXPECT_EQ(es.white_attack_weight, 1);
    EXPECT_EQ(es.white_attackers, 1);
    es.white_attack_mode = false;
    EXPECT_EQ(rook_term_mg(G1, WHITE), with_attack);  // g7 and e1, c1 carry no centre bonus
    EXPECT_EQ(es.white_attackers, 1);

    // A stopping piece in the centre adds its bonus in attack mode only.
    eval_fixture("6k1/8/8/8/3p4/8/8/1QN1KR2 w - -", false);
    const int attacking = rook_term_mg(F1, WHITE);
    es.white_attack_mode = false;
    EXPECT_EQ(rook_term_mg(F1, WHITE), attacking);  // f-file open: nothing stops in the centre
    eval_fixture("6k1/8/8/8/3p4/8/8/1QNRK3 w - -", false);
    const int blocked_attacking = rook_term_mg(D1, WHITE);
    es.white_attack_mode = false;
    EXPECT_EQ(rook_term_mg(D1, WHITE), blocked_attacking - 4);  // the pawn on d4
}

// ---------------------------------------------------------------------------
// Queens.
// ---------------------------------------------------------------------------
TEST(PieceTerms, EarlyQueen) {
    eval_fixture("rnbqkbnr/pppppppp/8/8/8/3Q4/PPPPPPPP/RNB1KBNR w KQkq -", false);
    es.white_development = 3;
    EXPECT_EQ(queen_term_mg(D3, WHITE), -20);
    EXPECT_EQ(es.white_queens, 1);
    EXPECT_EQ(es.white_attackers, 0);
    eval_fixture("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", false);
    es.white_development = 3;
    EXPECT_EQ(queen_term_mg(D1, WHITE), 0);
    es.black_development = 4;
    EXPECT_EQ(queen_term_mg(D8, BLACK), 0);
    eval_fixture("rnb1kbnr/pppppppp/3q4/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", false);
    es.black_development = 4;
    EXPECT_EQ(queen_term_mg(D6, BLACK), -20);
}

TEST(PieceTerms, QueenOnTheSeventhInTheEndgame) {
    // Queen a7: 21 empty cells (b6-g1, b8, b7-h7, a6-a1, a8), centre bonus
    // c5 2 + d4 4 + e3 2, so queen_mobility = 8 + 30 + 10 on the seventh.
    // Term: 20 (seventh) - 20 (table) + 48 + 15 (king e8 four away).
    eval_fixture("4k3/Q7/8/8/8/8/8/4K3 w - -", true);
    EXPECT_EQ(queen_mobility(A7, WHITE), 48);
    EXPECT_EQ(queen_term_eg(A7, WHITE), 20 - 20 + 48 + 15);
    eval_fixture(mirrored_fen("4k3/Q7/8/8/8/8/8/4K3 w - -"), true);
    EXPECT_EQ(queen_term_eg(A2, BLACK), 63);

    // In the middlegame the same mobility reads the middlegame table (16).
    eval_fixture("4k3/Q7/8/8/8/8/8/4K3 w - -", false);
    EXPECT_EQ(queen_mobility(A7, WHITE), 8 + 16 + 10);
}

TEST(PieceTerms, EndgameQueenTableIsReadAsPrintedByBoth) {
    // d3 holds +4 and d6 0 for either colour. A black queen on either square
    // reaches 25 empty cells with centre bonus 24 (mobility 54); the white king
    // on a1 is three squares from d3 and five from d6.
    eval_fixture("4k3/8/8/8/8/3q4/8/K7 w - -", true);
    EXPECT_EQ(queen_term_eg(D3, BLACK), 4 + 54 + 20);
    eval_fixture("4k3/8/3q4/8/8/8/8/K7 w - -", true);
    EXPECT_EQ(queen_term_eg(D6, BLACK), 0 + 54 + 5);
}

TEST(PieceTerms, QueenWeighsOneMoreInTheAttack) {
    // Queen g4, king g8: the walk up the g-file reaches g7 (empty, beside the
    // king) and stops at the king itself: two hits, weight 3.
    eval_fixture("6k1/8/8/8/6Q1/8/8/1N1RK2R b - -", false);
    ASSERT_TRUE(es.white_attack_mode);
    queen_term_mg(G4, WHITE);
    EXPECT_EQ(es.white_attack_weight, 3);
    EXPECT_EQ(es.white_attackers, 1);
}

// ---------------------------------------------------------------------------
// Kings.
// ---------------------------------------------------------------------------
TEST(PieceTerms, KingThatLostCastling) {
    eval_fixture("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", false);
    EXPECT_EQ(king_term_mg(E1, WHITE), 10);
    pos.moved_count[H1] = 1;
    EXPECT_EQ(king_term_mg(E1, WHITE), 10);  // the queen side is still there
    pos.moved_count[A1] = 1;
    EXPECT_EQ(king_term_mg(E1, WHITE), -10);
    pos.moved_count[H1] = pos.moved_count[A1] = 0;
    pos.moved_count[E1] = 1;
    EXPECT_EQ(king_term_mg(E1, WHITE), -10);
    pos.white_castled = 1;
    EXPECT_EQ(king_term_mg(E1, WHITE), 10);
    pos.moved_count[E8] = 2;
    EXPECT_EQ(king_term_mg(E8, BLACK), -10);
}

TEST(PieceTerms, Opposition) {
    // One rook each, kings e4 and e6: the side to move gives way.
    eval_fixture("8/8/4k3/8/4K3/8/8/R6r w - -", true);
    EXPECT_EQ(king_term_eg(E4, WHITE), 30 - 20);
    EXPECT_EQ(king_term_eg(E6, BLACK), 20 + 20);
    eval_fixture("8/8/4k3/8/4K3/8/8/R6r b - -", true);
    EXPECT_EQ(king_term_eg(E4, WHITE), 30 + 20);
    EXPECT_EQ(king_term_eg(E6, BLACK), 20 - 20);
    // Two pieces for White: no opposition rule.
    eval_fixture("8/8/4k3/8/4K3/8/8/RR5r w - -", true);
    EXPECT_EQ(king_term_eg(E4, WHITE), 30);
    // Two squares apart on a rank counts; a knight's jump apart does not.
    eval_fixture("8/8/8/8/2k1K3/8/8/8 w - -", true);
    EXPECT_EQ(king_term_eg(E4, WHITE), 30 - 20);
    eval_fixture("8/8/3k4/8/4K3/8/8/8 w - -", true);
    EXPECT_EQ(king_term_eg(E4, WHITE), 30);
}

// ---------------------------------------------------------------------------
// Knight outposts.
// ---------------------------------------------------------------------------
TEST(PieceTerms, KnightOutposts) {
    struct Case {
        const char* fen;
        int black_bishops, black_bishop_color;
        int expected;
    };
    // White knight d5 (outpost value 16; d5 is a light square).
    const Case cases[] = {
        {"4k3/8/8/3N4/8/8/8/4K3 w - -", 0, 0, 16},         // safe from pawns, unsupported
        {"4k3/8/8/3N4/4P3/8/8/4K3 w - -", 0, 0, 16 + 24},  // supported, no minor can challenge it
        {"4k3/8/3p4/3N4/8/8/8/4K3 w - -", 0, 0, 16 + 24},  // blocked in front
        {"4k3/8/8/3N4/4P3/8/8/4K3 w - -", 1, 0, 16 + 8},   // a bishop on its colour
        {"4k3/8/8/3N4/4P3/8/8/4K3 w - -", 1, 1, 16 + 24},  // a bishop of the other colour
        {"4k3/8/8/3N4/4P3/8/8/4K3 w - -", 2, 1, 16 + 8},   // two bishops
        {"4k3/8/2p5/3N4/4P3/8/8/4K3 w - -", 0, 0, 24},     // a pawn can drive it away
        {"4k3/8/8/3N4/8/4p3/8/4K3 w - -", 0, 0, 16},       // the enemy pawn has passed it
        {"4k3/8/8/1N6/8/8/8/4K3 w - -", 0, 0, 0},          // b5 is no outpost square
    };
    for (const Case& c : cases) {
        eval_fixture(c.fen, false);
        const int cell = pos.board[D5] == KNIGHT ? D5 : B5;
        es.black_bishops = c.black_bishops;
        es.black_bishop_color = c.black_bishop_color;
        EXPECT_EQ(knight_outpost_term(cell, WHITE), c.expected) << c.fen;

        eval_fixture(mirrored_fen(c.fen), false);
        es.white_bishops = c.black_bishops;
        es.white_bishop_color = 1 - c.black_bishop_color;  // the mirrored square has the other colour
        EXPECT_EQ(knight_outpost_term(mirrored_cell(cell), BLACK), c.expected) << c.fen << " mirrored";
    }
    eval_fixture("4k3/8/8/3N4/4P3/8/8/4K3 w - -", false);
    es.black_knights = 1;
    EXPECT_EQ(knight_outpost_term(D5, WHITE), 16 + 8);
    EXPECT_EQ(knight_outpost_term(0, WHITE), 0);  // no knight recorded
}

// ---------------------------------------------------------------------------
// Rook pairs (middlegame).
// ---------------------------------------------------------------------------
TEST(PieceTerms, RookPairs) {
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        {"6k1/pp6/8/8/8/8/PP6/3RR1K1 w - -", 0},     // side by side on rank 1
        {"6k1/pp6/8/8/8/3R4/PP6/3R2K1 w - -", 30},   // doubled on the open d-file
        {"6k1/pp1p4/8/8/8/3R4/PP6/3R2K1 w - -", 0},  // doubled behind a pawn
        {"6k1/R6R/8/8/8/8/8/6K1 w - -", 40},         // the seventh, king on the eighth
        {"8/R6R/5k2/8/8/8/8/6K1 w - -", 30},         // the seventh, king out in front
        {"6k1/8/8/8/8/3Q4/8/3R2K1 w - -", 20},       // rook and queen on an open file
        {"6k1/3p4/8/8/8/3Q4/8/3R2K1 w - -", 0},      // ... behind a pawn
        {"6k1/R6Q/8/8/8/8/8/6K1 b - -", 30},         // rook and queen on the seventh
        {"6k1/R7/8/8/8/8/8/6K1 w - -", 0},           // a rook alone
    };
    for (const Case& c : cases) {
        for (const bool mirrored : {false, true}) {
            const int side = mirrored ? BLACK : WHITE;
            eval_fixture(mirrored ? mirrored_fen(c.fen) : c.fen, false);
            for (int cell = A1; cell <= H8; ++cell)
                if (pos.board[cell] == side * ROOK) rook_term_mg(cell, side);
            EXPECT_EQ(rook_pair_term(side), c.expected) << c.fen << (mirrored ? " mirrored" : "");
        }
    }
    // Undeveloped rooks are not recorded, so they pair with nothing.
    eval_fixture("6k1/R6R/8/8/8/8/8/6K1 w - -", false);
    es.white_development = 4;
    rook_term_mg(A7, WHITE);
    rook_term_mg(H7, WHITE);
    EXPECT_EQ(rook_pair_term(WHITE), 0);
}

TEST(PieceTerms, ResetClearsTheTallies) {
    eval_fixture("rn2k1nr/8/8/8/8/8/8/RN1BK1NR w - -", false);
    for (int cell = A1; cell <= H8; ++cell)
        if (pos.board[cell] != OFF_BOARD && pos.board[cell] != EMPTY) piece_term(cell, false);
    reset_piece_tallies();
    EXPECT_EQ(es.white_knights + es.white_bishops + es.white_rooks + es.black_knights + es.black_rooks, 0);
    EXPECT_EQ(es.white_knight_1 + es.white_knight_2 + es.black_knight_1 + es.black_knight_2, 0);
    EXPECT_EQ(es.white_rook_1 + es.white_rook_2 + es.black_rook_1 + es.black_rook_2, 0);
}

}  // namespace
