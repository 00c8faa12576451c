// The quiescence search's capture generator and the static exchange evaluation.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "position/position.h"
#include "search/search.h"
#include "tests/support/ordering_inputs.h"
#include "tests/support/test_position.h"

namespace {

struct Record {
    std::string name;
    int score;
    bool operator==(const Record& o) const { return name == o.name && score == o.score; }
};

std::ostream& operator<<(std::ostream& out, const Record& r) { return out << r.name << " " << r.score; }

std::vector<Record> captures_of(const char* fen) {
    new_game();
    setup_fen(fen);
    generate_captures();
    std::vector<Record> records;
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i) {
        char text[16];
        records.push_back({xboard_move_text(move_stack[i], text), move_stack[i].score});
    }
    return records;
}

class Captures : public testing::Test {
protected:
    void SetUp() override { clear_ordering_inputs(); }
    void TearDown() override { clear_ordering_inputs(); }
};

TEST_F(Captures, NoneAtTheStart) {
    new_game();
    generate_captures();
    EXPECT_EQ(ply_start[1], ply_start[0]);
}

TEST_F(Captures, QueenPromotionsOnly) {
    history_table[WHITE + 1][E7][E8] = 42;
    const std::vector<Record> expected = {{"e7e8q", 1850000 + 42}, {"e7d8q", 1850000 + 16 * 520 - 100 + 15000}};
    EXPECT_EQ(captures_of("3r3k/4P3/8/8/8/8/8/K7 w - -"), expected);
    const Move& push = move_stack[ply_start[0]];
    const Move& take = move_stack[ply_start[0] + 1];
    EXPECT_EQ(push.promotion, QUEEN);
    EXPECT_EQ(push.captured, 0);
    EXPECT_EQ(take.promotion, QUEEN);
    EXPECT_EQ(take.captured, ROOK);
    EXPECT_EQ(take.castle + take.ep_victim, 0);
}

TEST_F(Captures, BlackPromotesAndTakesDownwards) {
    const std::vector<Record> expected = {{"d2d1q", 1850000}, {"d2c1q", 1850000 + 16 * 330 - 100 + 15000}};
    EXPECT_EQ(captures_of("7k/8/8/8/8/8/3p4/K1B5 b - -"), expected);
}

TEST_F(Captures, PawnTakesToTheRightFirst) {
    const std::vector<Record> expected = {{"d5e6", 16 * 400 - 100}, {"d5c6", 16 * 400 - 100}};
    EXPECT_EQ(captures_of("4k3/8/2n1n3/3P4/8/8/8/K7 w - -"), expected);
}

TEST_F(Captures, DirectionOrderOfEachPiece) {
    // A queen on d4 ringed by pawns: +1, -1, +9, -9, -10, +10, -11, +11.
    const std::vector<Record> queen = {{"d4e4", 400}, {"d4c4", 400}, {"d4c5", 400}, {"d4e3", 400},
                                       {"d4d3", 400}, {"d4d5", 400}, {"d4c3", 400}, {"d4e5", 400}};
    EXPECT_EQ(captures_of("7k/8/8/2ppp3/2pQp3/2ppp3/8/K7 w - -"), queen);
    // A knight: -21, -19, -12, -8, +8, +12, +19, +21.
    const std::vector<Record> knight = {{"d4c2", 1200}, {"d4e2", 1200}, {"d4b3", 1200}, {"d4f3", 1200},
                                        {"d4b5", 1200}, {"d4f5", 1200}, {"d4c6", 1200}, {"d4e6", 1200}};
    EXPECT_EQ(captures_of("7k/8/2p1p3/1p3p2/3N4/1p3p2/2p1p3/K7 w - -"), knight);
    // Bishop +9, -9, -11, +11 with a far and a near victim; the king after it.
    const std::vector<Record> bishop = {{"e4a8", 16 * 600 - 400}, {"e4h1", 16 * 400 - 400},
                                        {"e4c2", 16 * 400 - 400}, {"e4g6", 16 * 100 - 400}};
    EXPECT_EQ(captures_of("r6k/8/6p1/8/4B3/8/2n5/K6n w - -"), bishop);
}

TEST_F(Captures, KingAndRookCaptures) {
    // The rook's rays: +1, -1, -10, +10.
    const std::vector<Record> expected = {{"a1b1", 16 * 400 - 5000}, {"a1a2", 16 * 100 - 5000},
                                          {"h4e4", 16 * 1200 - 600}, {"h4h8", 16 * 600 - 600}};
    EXPECT_EQ(captures_of("7r/8/8/8/4q2R/8/p7/Kn4k1 w - -"), expected);
}

TEST_F(Captures, NoEnPassant) {
    new_game();
    setup_fen("4k3/8/8/8/3p4/8/4P3/4K3 w - -");
    char e2e4[] = "e2e4";
    ASSERT_EQ(parse_move(e2e4), 1);
    generate_captures();
    EXPECT_EQ(ply_start[pos.ply + 1], ply_start[pos.ply]);
}

TEST_F(Captures, ThePrincipalVariationMoveFirst) {
    new_game();
    setup_fen("4k3/8/2p5/3p4/8/8/8/3QK3 w - -");
    pv[0][0] = ShortMove{D1, D5, 0, 0, 0, 0};
    generate_captures();
    ASSERT_EQ(ply_start[1] - ply_start[0], 1);
    EXPECT_EQ(move_stack[ply_start[0]].score, 1880000);
    pv[0][0] = ShortMove{};
    generate_captures();
    EXPECT_EQ(move_stack[ply_start[0]].score, 16 * 100 - 1200);
}

struct ExchangeCase {
    const char* fen;
    int from, to;
    int gain;
};

class Exchange : public testing::TestWithParam<ExchangeCase> {};

TEST_P(Exchange, Gain) {
    new_game();
    setup_fen(GetParam().fen);
    const std::array<std::int32_t, 120> board = pos.board;
    EXPECT_EQ(static_exchange(GetParam().from, GetParam().to), GetParam().gain);
    EXPECT_EQ(pos.board, board);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Exchange,
    testing::Values(
        // Rook takes an undefended pawn.
        ExchangeCase{"4k3/8/8/3p4/8/8/8/3RK3 w - -", D1, D5, 100},
        // Pawn takes a knight guarded by a pawn: 400, then 100 back.
        ExchangeCase{"4k3/8/4p3/3n4/4P3/8/8/4K3 w - -", E4, D5, 300},
        // Queen takes a pawn guarded by a pawn.
        ExchangeCase{"4k3/8/4p3/3p4/8/8/8/3QK3 w - -", D1, D5, -1100},
        // Rook takes a pawn the king alone guards, a second rook behind the first:
        // the king does not take back.
        ExchangeCase{"8/8/8/3pk3/8/8/3R4/3RK3 w - -", D2, D5, 100},
        // Doubled black rooks: the rear one joins once the front one has taken.
        ExchangeCase{"3rk3/3r4/8/3p4/8/5B2/8/3RK3 w - -", D1, D5, -300},
        // A bishop behind a rook on a file never joins.
        ExchangeCase{"3bk3/3r4/8/3p4/8/5B2/8/3RK3 w - -", D1, D5, 100},
        // A white queen behind the black rook is not Black's.
        ExchangeCase{"3Q4/3r3k/8/3p4/8/5B2/8/3RK3 w - -", D1, D5, 100},
        // Black to move: bishop takes a knight that only the king guards, with
        // the queen behind it; the king may not take back.
        ExchangeCase{"4k3/8/8/8/8/2b5/1q1N4/4K3 b - -", C3, D2, 400},
        // Rook takes a rook guarded by a pawn: an even trade.
        ExchangeCase{"4k3/8/8/8/2p5/3r4/8/3RK3 w - -", D1, D3, 0},
        // The cheapest defender takes first, though the queen was found first:
        // Bxd5 Rxd5 Rxd5 Qxd5 loses the bishop for a pawn.
        ExchangeCase{"q2rk3/8/8/3p4/8/5B2/8/3RK3 w - -", F3, D5, -300}));

TEST(StaticExchange, ABoardFullOfQueensStaysInsideItsLists) {
    // Far more than sixteen men a side attack d5: every list and the gain
    // array must hold, and the board must come back as it was.
    new_game();
    for (int cell = A1; cell <= H8; ++cell)
        if (!is_border_cell(cell)) pos.board[cell] = (cell / 10) % 2 == 0 ? QUEEN : -QUEEN;
    pos.board[A1] = KING;
    pos.board[H8] = -KING;
    pos.white_king_square = A1;
    pos.black_king_square = H8;
    pos.side_to_move = WHITE;
    const std::array<std::int32_t, 120> board = pos.board;
    for (int to : {D5, E4, A8, H1})
        for (int step : {1, -1, 9, -9, 10, -10, 11, -11}) {
            const int from = to + step;
            const int piece = pos.board[from];
            if (piece != QUEEN && piece != -QUEEN) continue;
            if (piece * pos.board[to] >= 0) continue;
            pos.side_to_move = piece > 0 ? WHITE : BLACK;
            const int gain = static_exchange(from, to);
            EXPECT_GE(gain, -5000);
            EXPECT_LE(gain, 5000);
            EXPECT_EQ(pos.board, board);
        }
    // Lines of queens behind each other, every one of them looked behind.
    for (int cell = A1; cell <= H8; ++cell)
        if (!is_border_cell(cell)) pos.board[cell] = cell % 10 <= 4 ? QUEEN : -QUEEN;
    pos.board[A1] = KING;
    pos.board[H8] = -KING;
    pos.side_to_move = WHITE;
    const std::array<std::int32_t, 120> lines = pos.board;
    EXPECT_LE(static_exchange(D4, E4), 1200);
    EXPECT_EQ(pos.board, lines);
    new_game();
}

}  // namespace
