// The quiescence search's capture generator and the static exchange evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// A slow reference for the capture generator and the exchange evaluation: the
// board read cell by cell and walked step by step, where the engine scans its
// sets of men. Both are held against it at every node of a few trees.
namespace reference {

constexpr std::array<int, 8> KNIGHT_STEPS = {-21, -19, -12, -8, 8, 12, 19, 21};
constexpr std::array<int, 8> KING_STEPS = {1, -1, 9, -9, -10, 10, -11, 11};
constexpr std::array<int, 4> DIAGONALS = {9, -9, -11, 11};
constexpr std::array<int, 4> LINES = {1, -1, -10, 10};

int absolute(int piece) { return piece < 0 ? -piece : piece; }
bool enemy_at(int cell, int side) { return pos.board[cell] != OFF_BOARD && pos.board[cell] * side < 0; }

// The first cell along step from cell that is not empty (a man or the border).
int walk(int cell, int step) {
    int at = cell + step;
    while (pos.board[at] == EMPTY) at += step;
    return at;
}

// (from, to, captured, promotion, score) of each capture, in the generator's order.
std::vector<std::array<int, 5>> captures() {
    std::vector<std::array<int, 5>> list;
    const int side = pos.side_to_move;
    const auto take = [&](int from, int to) {
        const ShortMove& pv_move = pv[0][pos.ply];
        const int score =
            pv_move.from == from && pv_move.to == to
                ? 1880000
                : 16 * ORDER_VALUE[absolute(pos.board[to])] - ORDER_VALUE[absolute(pos.board[from])];
        list.push_back({from, to, absolute(pos.board[to]), 0, score});
    };
    const auto promote = [&](int from, int to) {  // through the generator's own helpers, as the engine does
        const int at = move_count;
        if (pos.board[to] != EMPTY)
            add_capture_move(from, to);
        else
            add_quiet_move(from, to);
        const Move& m = move_stack[at];
        list.push_back({from, to, m.captured, QUEEN, m.score + (m.captured != 0 ? 15000 : 1850000)});
    };
    for (int n = 0; n < 120; ++n) {
        const int from = side == WHITE ? n : 119 - n;
        const int code = pos.board[from] * side;
        if (pos.board[from] == OFF_BOARD || code <= 0) continue;
        if (code == PAWN) {
            const bool promotes = side == WHITE ? from > 80 : from < 39;
            if (promotes && pos.board[from + 10 * side] == EMPTY) promote(from, from + 10 * side);
            for (const int to : {from + 11 * side, from + 9 * side})
                if (enemy_at(to, side)) promotes ? promote(from, to) : take(from, to);
        }
        if (code == KNIGHT || code == KING)
            for (const int step : code == KNIGHT ? KNIGHT_STEPS : KING_STEPS)
                if (enemy_at(from + step, side)) take(from, from + step);
        if (code == QUEEN)
            for (const int step : KING_STEPS)
                if (enemy_at(walk(from, step), side)) take(from, walk(from, step));
        if (code == BISHOP || code == ROOK)
            for (const int step : code == BISHOP ? DIAGONALS : LINES)
                if (enemy_at(walk(from, step), side)) take(from, walk(from, step));
    }
    return list;
}

// The same exchange, its attackers found by walking from the target.
int exchange(int from, int to) {
    struct Attacker {
        int look, step, square;  // look: 0 nothing behind, 1 a bishop or queen, 2 a rook or queen
    };
    std::vector<Attacker> lists[2];  // [0] Black's, [1] White's
    const int capturer = pos.board[from];
    pos.board[from] = EMPTY;
    const auto add = [&](int cell, int look, int step) {
        lists[pos.board[cell] > 0].push_back({look, step, cell});
    };
    for (const int step : {-9, -11})
        if (pos.board[to + step] == PAWN) add(to + step, 0, 0);
    for (const int step : {9, 11})
        if (pos.board[to + step] == -PAWN) add(to + step, 0, 0);
    for (const int step : KNIGHT_STEPS)
        if (absolute(pos.board[to + step]) == KNIGHT && pos.board[to + step] != OFF_BOARD)
            add(to + step, 0, 0);
    for (const int step : DIAGONALS) {
        const int at = walk(to, step), kind = absolute(pos.board[at]);
        if (pos.board[at] != OFF_BOARD && (kind == BISHOP || kind == QUEEN)) add(at, 1, step);
    }
    for (const int step : LINES) {
        const int at = walk(to, step), kind = absolute(pos.board[at]);
        if (pos.board[at] != OFF_BOARD && (kind == ROOK || kind == QUEEN)) add(at, 2, step);
    }
    for (const int step : KING_STEPS)
        if (absolute(pos.board[to + step]) == KING && pos.board[to + step] != OFF_BOARD) add(to + step, 0, 0);
    const auto value = [](int cell) { return std::min(ORDER_VALUE[absolute(pos.board[cell])], 2001); };
    std::vector<int> gain = {ORDER_VALUE[absolute(pos.board[to])]};
    int on_square = ORDER_VALUE[absolute(capturer)], side = -pos.side_to_move;
    while (!lists[side > 0].empty()) {
        auto& list = lists[side > 0];
        std::size_t chosen = 0;
        for (std::size_t i = 1; i < list.size(); ++i)
            if (value(list[i].square) < value(list[chosen].square)) chosen = i;
        const Attacker used = list[chosen];
        if (used.look != 0) {
            const int at = walk(used.square, used.step), piece = pos.board[at], kind = absolute(piece);
            if (piece != OFF_BOARD && piece * side > 0) {
                if (used.look == 1 && (kind == BISHOP || kind == QUEEN)) list.push_back({0, 0, at});
                if (used.look == 2 && (kind == ROOK || kind == QUEEN)) list.push_back({2, used.step, at});
            }
        }
        gain.push_back(on_square - gain.back());
        on_square = value(used.square);
        list[chosen] = list.back();
        list.pop_back();
        side = -side;
    }
    for (int i = static_cast<int>(gain.size()) - 2; i >= 0; --i) gain[i] = std::min(gain[i], -gain[i + 1]);
    pos.board[from] = capturer;
    return gain[0];
}

}  // namespace reference

// Every node of the tree below: its capture list and the exchange value of each
// capture against the reference. Returns the nodes visited.
int check_captures_below(int depth, std::string& fault) {
    const std::vector<std::array<int, 5>> expected = reference::captures();
    generate_captures();
    std::vector<std::array<int, 5>> got;
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i) {
        const Move& m = move_stack[i];
        got.push_back({m.from, m.to, m.captured, m.promotion, m.score});
        if (m.promotion == 0 && static_exchange(m.from, m.to) != reference::exchange(m.from, m.to) &&
            fault.empty())
            fault = "exchange " + std::to_string(m.from) + "-" + std::to_string(m.to);
    }
    if (got != expected && fault.empty()) fault = "capture list";
    if (depth == 0 || !fault.empty()) return 1;
    int visited = 1;
    generate_moves();
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1] && fault.empty(); ++i) {
        make_move(i);
        if (last_move_legal()) visited += check_captures_below(depth - 1, fault);
        unmake_move();
    }
    return visited;
}

TEST_F(Captures, AsTheBoardWalkFindsThem) {
    const int depth = std::getenv("TAVRENA_SANITIZE") ? 2 : 3;
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                            "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
                            "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
                            "2r2r1k/1bb1q1pp/1np5/pp2n2P/5N1N/P7/1P3PP1/K1Q1BBRR w - -",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
        new_game();
        setup_fen(fen);
        pv[0][1] = ShortMove{E5, F7, 0, 0, 0, 0};  // a principal-variation capture in one of the trees
        std::string fault;
        EXPECT_GT(check_captures_below(depth, fault), 100) << fen;
        EXPECT_EQ(fault, "") << fen;
    }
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
    compute_hash_key();  // the sets of men, from the board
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
    compute_hash_key();
    const std::array<std::int32_t, 120> lines = pos.board;
    EXPECT_LE(static_exchange(D4, E4), 1200);
    EXPECT_EQ(pos.board, lines);
    new_game();
}

}  // namespace
