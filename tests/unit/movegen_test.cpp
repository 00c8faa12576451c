// Move generation: what perft cannot see, the order of the list and its scores,
// the fields of special moves and the castling conditions.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "position/position.h"
#include "search/search.h"
#include "tests/support/ordering_inputs.h"
#include "tests/support/test_position.h"

namespace {

// Only from and to are filled in. The tests below still expect hash move and killers to match
// captures and promotions, so the generator has to compare these two squares and nothing else.
ShortMove short_move(int from, int to) { return ShortMove{from, to, 0, 0, 0, 0}; }

std::string name(const Move& m) {
    // The text is built in a local buffer and copied into the returned string before the buffer
    // goes away.
    char text[16];
    return xboard_move_text(m, text);
}

// The list of the current ply as "e2e4" texts.
std::vector<std::string> list_names() {
    std::vector<std::string> names;
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i) names.push_back(name(move_stack[i]));
    return names;
}

// Unlike a search by squares alone, promotion must match exactly: with 0 a promoting pawn move is
// not found. The pointer leads into move_stack, and generating the same ply again overwrites what
// it points to.
const Move* find(int from, int to, int promotion = 0) {
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i)
        if (move_stack[i].from == from && move_stack[i].to == to && move_stack[i].promotion == promotion)
            return &move_stack[i];
    return nullptr;
}

// Hash move, killers and history table are globals that outlive a test. They are cleared before
// and after each one, so scores set up here do not leak into the next test.
class MoveGen : public testing::Test {
protected:
    void SetUp() override {
        new_game();
        clear_ordering_inputs();
    }
    void TearDown() override { clear_ordering_inputs(); }
};

// The list is in generation order, not sorted by score: squares are scanned from a1, so the
// knights on the first rank come before the pawns, and each pawn gives its single step before the
// double one.
TEST_F(MoveGen, StartPositionOrder) {
    generate_moves();
    const std::vector<std::string> expected = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4",
                                               "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4",
                                               "g2g3", "g2g4", "h2h3", "h2h4"};
    EXPECT_EQ(list_names(), expected);
    for (int i = ply_start[0]; i < ply_start[1]; ++i) {
        const Move& m = move_stack[i];
        EXPECT_EQ(m.score, 0) << name(m);
        EXPECT_EQ(m.captured + m.promotion + m.castle + m.ep_victim, 0) << name(m);
    }
}

TEST_F(MoveGen, QuietScoresFromHashMoveKillersAndHistory) {
    // The inputs overlap on purpose. e2e4 is both hash move and mate killer and must get 1900000
    // rather than 1860000, and b1c3 is a killer of ply 1, so at ply 0 it scores 0.
    hash_move = short_move(E2, E4);
    mate_killer[0] = short_move(E2, E4);  // the hash move wins over a killer
    killer_1[0] = short_move(G1, F3);
    killer_2[0] = short_move(D2, D4);
    mate_killer[1] = short_move(B1, C3);  // another ply's killer is not looked at
    // The first index is the side plus one, which keeps the tables of White and Black apart; a
    // plain history value becomes the score of a quiet move unchanged.
    history_table[WHITE + 1][C2][C4] = 777;
    history_table[BLACK + 1][A2][A3] = 555;  // Black's table
    generate_moves();
    EXPECT_EQ(find(E2, E4)->score, 1900000);
    EXPECT_EQ(find(G1, F3)->score, 1830000);
    EXPECT_EQ(find(D2, D4)->score, 1810000);
    EXPECT_EQ(find(B1, C3)->score, 0);
    EXPECT_EQ(find(C2, C4)->score, 777);
    EXPECT_EQ(find(A2, A3)->score, 0);
    // With b1c3 as mate killer of this ply, the same move rises from 0 to 1860000, between the
    // hash move and the first killer.
    mate_killer[0] = short_move(B1, C3);
    generate_moves();
    EXPECT_EQ(find(B1, C3)->score, 1860000);
}

TEST_F(MoveGen, BlackScansFromH8) {
    setup_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
    clear_ordering_inputs();
    generate_moves();
    const std::vector<std::string> names = list_names();
    // A fatal check, because taking the first six names below needs a list that is long enough.
    ASSERT_EQ(names.size(), 20u);
    // The knight on g8 is Black's first piece with a move; the offsets keep White's order.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
              (std::vector<std::string>{"g8h6", "g8f6", "b8c6", "b8a6", "h7h6", "h7h5"}));
    // The scan from h8 ends its way along the seventh rank at a7, and a pawn's double step comes
    // after its single step.
    EXPECT_EQ(names.back(), "a7a5");
}

struct CaptureCase {
    const char* fen;
    int from, to;
    int score;
};

class CaptureScore : public testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureScore, Base) {
    new_game();
    setup_fen(GetParam().fen);
    clear_ordering_inputs();
    generate_moves();
    // The search runs with promotion 0, so a case must be a capture that does not promote.
    const Move* m = find(GetParam().from, GetParam().to);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->score, GetParam().score);
    // Nothing has been played, so the victim still stands on its square; the absolute value turns
    // the signed man on the board into the piece type that the record holds.
    EXPECT_EQ(m->captured, std::abs(pos.board[GetParam().to]));
}

// Each score is a base plus 16 times the victim's value less the attacker's. Pawn takes queen
// gives 1850000 + 15840 - 100 = 1865740. Queen takes a pawn gives 1840610 when a knight guards it,
// but 1809610 when a pawn does, which lies just below the second killer's 1810000.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureScore,
    testing::Values(
        // Pawn takes queen: worth more than the attacker.
        CaptureCase{"4k3/8/8/3q4/4P3/8/8/4K3 w - -", E4, D5, 1850000 + 16 * 990 - 100},
        // Queen takes a pawn guarded by a pawn.
        CaptureCase{"4k3/8/2p5/3p4/8/8/8/3QK3 w - -", D1, D5, 1809000 + 16 * 100 - 990},
        // The same pawn guarded only by a knight: the even-trade base.
        CaptureCase{"4k3/8/2n5/3p4/8/8/8/3QK3 w - -", D1, D5, 1840000 + 16 * 100 - 990},
        // Rook takes rook; knight takes bishop counts as even.
        CaptureCase{"3rk3/8/8/8/8/8/8/3RK3 w - -", D1, D8, 1840000 + 16 * 520 - 520},
        CaptureCase{"4k3/8/8/3b4/8/4N3/8/4K3 w - -", E3, D5, 1840000 + 16 * 330 - 320},
        // Black's pawn guard looks the other way: a white pawn below the target.
        CaptureCase{"3qk3/8/8/3P4/2P5/8/8/4K3 b - -", D8, D5, 1809000 + 16 * 100 - 990}));

TEST_F(MoveGen, CaptureScoreOfTheHashMoveAndMateKiller) {
    setup_fen("4k3/8/2p5/3p4/8/8/8/3QK3 w - -");
    clear_ordering_inputs();
    hash_move = short_move(D1, D5);
    generate_moves();
    // The hash move's score replaces the whole capture formula, so victim and attacker no longer
    // matter.
    EXPECT_EQ(find(D1, D5)->score, 1900000);
    // The hash move has to go first, since it would win over the mate killer set on the next line.
    hash_move = ShortMove{};
    mate_killer[0] = short_move(D1, D5);
    killer_1[0] = short_move(D1, D5);  // killers do not touch captures...
    generate_moves();
    EXPECT_EQ(find(D1, D5)->score, 1860000);  // ... the mate killer does
    mate_killer[0] = ShortMove{};
    generate_moves();
    // killer_1 still names d1d5 here, and the score is back at 1809610 instead of 1830000: that is
    // the proof that an ordinary killer leaves a capture alone.
    EXPECT_EQ(find(D1, D5)->score, 1809000 + 16 * 100 - 990);
}

TEST_F(MoveGen, PromotionRecordsAndScores) {
    setup_fen("3r3k/4P3/8/8/8/8/8/K7 w - -");
    clear_ordering_inputs();
    // The value lies above the 1820000 that a knight promotion gets at least, so in the first
    // round the knight's score comes from history as well.
    history_table[WHITE + 1][E7][E8] = 1830000;  // above the knight's floor
    generate_moves();
    const std::vector<std::string> names = list_names();
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 3, names.begin() + 11),
              (std::vector<std::string>{"e7e8q", "e7e8r", "e7e8b", "e7e8n", "e7d8q", "e7d8r", "e7d8b", "e7d8n"}))
        << "the three king moves come first";
    // The base for a pawn taking a rook comes to 1850000 + 8320 - 100 = 1858220. The queen adds
    // 10000 and the knight 5000, while rook and bishop add nothing.
    const int capture = 1850000 + 16 * 520 - 100;
    EXPECT_EQ(find(E7, E8, QUEEN)->score, 1850000);
    EXPECT_EQ(find(E7, E8, ROOK)->score, 1830000);
    EXPECT_EQ(find(E7, E8, BISHOP)->score, 1830000);
    EXPECT_EQ(find(E7, E8, KNIGHT)->score, 1830000);
    EXPECT_EQ(find(E7, D8, QUEEN)->score, capture + 10000);
    EXPECT_EQ(find(E7, D8, ROOK)->score, capture);
    EXPECT_EQ(find(E7, D8, BISHOP)->score, capture);
    EXPECT_EQ(find(E7, D8, KNIGHT)->score, capture + 5000);
    EXPECT_EQ(find(E7, D8, KNIGHT)->captured, ROOK);
    EXPECT_EQ(find(E7, E8, QUEEN)->captured, 0);

    // Without history the floor becomes visible: the knight promotion stays at 1820000 while the
    // rook promotion falls to 0.
    history_table[WHITE + 1][E7][E8] = 0;
    generate_moves();
    EXPECT_EQ(find(E7, E8, KNIGHT)->score, 1820000);
    EXPECT_EQ(find(E7, E8, ROOK)->score, 0);
    // The hash move names squares but no promotion piece, so all four records of e7e8 match it and
    // share the top score.
    hash_move = short_move(E7, E8);
    generate_moves();
    for (int piece : {QUEEN, ROOK, BISHOP, KNIGHT}) EXPECT_EQ(find(E7, E8, piece)->score, 1900000) << piece;
}

TEST_F(MoveGen, BlackPromotesOnTheFirstRank) {
    setup_fen("7k/8/8/8/8/8/3p4/K3R3 b - -");
    clear_ordering_inputs();
    generate_moves();
    EXPECT_NE(find(D2, D1, QUEEN), nullptr);
    EXPECT_NE(find(D2, E1, KNIGHT), nullptr);
    // Looking with promotion 0 finds nothing, because a pawn reaching the last rank yields
    // promotion records only.
    EXPECT_EQ(find(D2, D1), nullptr);  // no plain push
}

TEST_F(MoveGen, EnPassantRecordOnceAfterTheFirstPawn) {
    setup_fen("4k3/pp6/8/8/3p1p2/8/4P3/4K3 w - -");
    // parse_move takes a writable text, so the move is held in an array and not passed as a
    // literal.
    char e2e4[] = "e2e4";
    ASSERT_EQ(parse_move(e2e4), 1);
    EXPECT_EQ(pos.ep_square, E3);
    clear_ordering_inputs();
    generate_moves();
    const std::vector<std::string> names = list_names();
    // Black scans from h8: the king, then the pawn on b7 is met first.
    const std::vector<std::string> expected = {"e8f8", "e8d8", "e8f7", "e8e7", "e8d7", "b7b6", "b7b5",
                                               "d4e3", "f4e3", "a7a6", "a7a5", "f4f3", "d4d3"};
    // The two en passant captures come as one block, after the moves of b7, the first pawn met,
    // and before those of a7. They do not appear again when the scan reaches the pawns on f4 and
    // d4 that make them.
    EXPECT_EQ(names, expected);
    const Move* ep = find(D4, E3);
    ASSERT_NE(ep, nullptr);
    EXPECT_EQ(ep->captured, PAWN);
    // The victim stands on e4 while the capture lands on e3, so the record needs a square of its
    // own for it.
    EXPECT_EQ(ep->ep_victim, E4);
    EXPECT_EQ(ep->promotion, 0);
    EXPECT_EQ(ep->castle, 0);
    // En passant gets the bare even-trade base; the usual formula would give 1840000 + 1600 - 100
    // = 1841500.
    EXPECT_EQ(ep->score, 1840000);
    EXPECT_EQ(find(F4, E3)->ep_victim, E4);
}

// Both flags speak of White's castling from e1, and of whether the record is generated, not of
// whether the move turns out legal.
struct CastleCase {
    const char* fen;
    bool king_side, queen_side;
};

class Castling : public testing::TestWithParam<CastleCase> {};

TEST_P(Castling, Conditions) {
    new_game();
    setup_fen(GetParam().fen);
    clear_ordering_inputs();
    generate_moves();
    const Move* king_side = find(E1, G1);
    const Move* queen_side = find(E1, C1);
    EXPECT_EQ(king_side != nullptr, GetParam().king_side);
    EXPECT_EQ(queen_side != nullptr, GetParam().queen_side);
    if (king_side) {
        EXPECT_EQ(king_side->castle, 1);
    }
    if (queen_side) {
        EXPECT_EQ(queen_side->castle, 2);
    }
}

// The king may not stand in check or cross an attacked square, and the squares between king and
// rook must be empty, b1 included. An attack on b1 does not matter, as the king never crosses it.
// An attack on the king's target, g1 or c1, does not stop generation either; that is left to the
// legality check after the move.
INSTANTIATE_TEST_SUITE_P(
    Cases, Castling,
    testing::Values(CastleCase{"4k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},
                    CastleCase{"4k3/8/8/8/8/8/8/R3K2R w K -", true, false},
                    CastleCase{"4k3/8/8/8/8/8/8/R3K2R w - -", false, false},
                    CastleCase{"4k3/8/8/8/8/8/8/R3KB1R w KQ -", false, true},   // f1 occupied
                    CastleCase{"4k3/8/8/8/8/8/8/R3K1NR w KQ -", false, true},   // g1 occupied
                    CastleCase{"4k3/8/8/8/2b5/8/8/R3K2R w KQ -", false, true},  // f1 attacked
                    CastleCase{"4k1r1/8/8/8/8/8/8/R3K2R w KQ -", true, true},   // g1 attacked: generated
                    CastleCase{"3rk3/8/8/8/8/8/8/R3K2R w KQ -", true, false},   // d1 attacked
                    CastleCase{"1r2k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},   // b1 attacked: fine
                    CastleCase{"2r1k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},   // c1 attacked: generated
                    CastleCase{"4k3/8/8/8/8/8/8/RN2K2R w KQ -", true, false},   // b1 occupied
                    CastleCase{"4k3/8/8/8/8/8/4r3/R3K2R w KQ -", false, false}, // in check
                    CastleCase{"4k3/8/8/8/8/8/8/R3K2R b KQ -", false, false})); // Black to move

TEST_F(MoveGen, CastlingIntoAttackIsRefusedAfterTheMove) {
    setup_fen("4k1r1/8/8/8/8/8/8/R3K2R w KQ -");
    clear_ordering_inputs();
    generate_moves();
    // make_move wants an index into move_stack, so the pointer is turned back into its distance
    // from the first record.
    const int index = static_cast<int>(find(E1, G1) - &move_stack[0]);
    make_move(index);
    EXPECT_EQ(last_move_legal(), 0);
    // last_move_legal only reports; the refused move is still on the board until it is taken back.
    unmake_move();
    EXPECT_EQ(position_fault_text(), "");
}

TEST_F(MoveGen, BlackCastling) {
    setup_fen("r3k2r/8/8/8/8/8/8/4K3 b kq -");
    clear_ordering_inputs();
    generate_moves();
    ASSERT_NE(find(E8, G8), nullptr);
    ASSERT_NE(find(E8, C8), nullptr);
    EXPECT_EQ(find(E8, G8)->castle, 1);
    EXPECT_EQ(find(E8, C8)->castle, 2);
    // The rook looks up the open g-file at the king's target, so the record still appears, as it
    // does for White.
    setup_fen("r3k2r/8/8/8/8/8/8/4K1R1 b kq -");  // White attacks g8 only
    generate_moves();
    EXPECT_NE(find(E8, G8), nullptr);
    // On the d-file the rook hits the square the king would cross to c8, so only that side is
    // lost; f8 and g8 are not touched.
    setup_fen("r3k2r/8/8/8/8/8/8/3RK3 b kq -");  // White attacks d8
    generate_moves();
    EXPECT_EQ(find(E8, C8), nullptr);
    EXPECT_NE(find(E8, G8), nullptr);
}

TEST_F(MoveGen, AMovedRookCornerCannotCastle) {
    setup_fen("4k3/8/8/8/8/8/8/R3K2R w KQ -");
    // The rook goes out and back while Black's king does the same, so the board looks as it did at
    // the start with White to move. Only the move counts can tell the generator that h1 has been
    // used.
    char out[] = "h1h2", back[] = "h2h1", wait1[] = "e8d8", wait2[] = "d8e8";
    ASSERT_EQ(parse_move(out), 1);
    ASSERT_EQ(parse_move(wait1), 1);
    ASSERT_EQ(parse_move(back), 1);
    ASSERT_EQ(parse_move(wait2), 1);
    clear_ordering_inputs();
    generate_moves();
    EXPECT_EQ(find(E1, G1), nullptr);
    EXPECT_NE(find(E1, C1), nullptr);
}

TEST_F(MoveGen, ALoneKingThatHasMoved) {
    setup_fen("4k3/8/8/8/8/8/8/4K3 w - -");
    generate_moves();
    // The dash in the FEN leaves no castling rights, so the king on e1 has just its five steps,
    // the sideways ones before the forward ones.
    EXPECT_EQ(list_names(), (std::vector<std::string>{"e1f1", "e1d1", "e1d2", "e1e2", "e1f2"}));
}

TEST_F(MoveGen, ListsOfDeeperPliesFollowOnTheStack) {
    generate_moves();
    EXPECT_EQ(ply_start[1] - ply_start[0], 20);
    // Making a move goes one ply deeper, so the next list starts where this one ends: ply 0 keeps
    // its 20 records and ply 1 puts its own 20 behind them.
    make_move(ply_start[0]);  // b1a3
    generate_moves();
    EXPECT_EQ(ply_start[1], ply_start[0] + 20);
    EXPECT_EQ(ply_start[2], ply_start[1] + 20);
    unmake_move();
    EXPECT_EQ(position_fault_text(), "");
}

TEST_F(MoveGen, AFullMoveStackCutsTheListShort) {
    // A start right at the end of the stack: the list stops at the last record.
    setup_fen("4k3/8/8/8/8/8/8/QQQQKQQQ w - -");
    // Five slots are left, far fewer than seven queens and a king have moves, so the list has to
    // stop exactly at MOVE_STACK_SIZE.
    ply_start[0] = MOVE_STACK_SIZE - 5;
    generate_moves();
    EXPECT_EQ(ply_start[1], MOVE_STACK_SIZE);
    // With no slot left the list is empty: its start and its end are both MOVE_STACK_SIZE.
    // generate_captures has to keep the same limit.
    ply_start[0] = MOVE_STACK_SIZE;
    generate_moves();
    EXPECT_EQ(ply_start[1], MOVE_STACK_SIZE);
    generate_captures();
    EXPECT_EQ(ply_start[1], MOVE_STACK_SIZE);
    // ply_start is global, so the start of the first list is put back to the bottom of the stack
    // for the tests that follow.
    ply_start[0] = 0;
}

}  // namespace
