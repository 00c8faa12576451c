// Chess960: the castling field in both forms, every start position, castling
// made and taken back for any squares of king and rook, its notation, and the
// evaluation's castling and development terms with the king off e1.
#include <gtest/gtest.h>
#include <string>

#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/eval_fixture.h"
#include "tests/support/test_position.h"

namespace {

// Chess960 rules for one test, standard chess again afterwards.
struct Chess960Rules {
    Chess960Rules() { chess960 = true; }
    ~Chess960Rules() { chess960 = false; }
};

// The back rank of start position n (0..959) in the usual numbering: the
// light- and dark-squared bishops, the queen, the knights, then rook, king,
// rook on the three squares left. 518 is the standard RNBQKBNR.
std::string start_rank(int n) {
    std::string rank(8, ' ');
    rank[2 * (n % 4) + 1] = 'B';
    n /= 4;
    rank[2 * (n % 4)] = 'B';
    n /= 4;
    auto put_on_free = [&rank](int index, char piece) {
        for (char& square : rank)
            if (square == ' ' && index-- == 0) square = piece;
    };
    put_on_free(n % 6, 'Q');
    n /= 6;
    constexpr int KNIGHTS[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    put_on_free(KNIGHTS[n][1], 'N');  // the later one first: the earlier index stays valid
    put_on_free(KNIGHTS[n][0], 'N');
    put_on_free(0, 'R');
    put_on_free(0, 'K');
    put_on_free(0, 'R');
    return rank;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string start_fen(int n, const std::string& castling) {
    const std::string rank = start_rank(n);
    return lower(rank) + "/pppppppp/8/8/8/8/PPPPPPPP/" + rank + " w " + castling + " - 0 1";
}

// The rook cells of the four wings, White's king side first, then the king cells.
struct CastlingCells {
    int rooks[4];
    int kings[2];
};
CastlingCells castling_cells() {
    CastlingCells c{};
    for (int s = 0; s < 2; ++s) {
        for (int wing = 0; wing < 2; ++wing) {
            const int side = s == 0 ? WHITE : BLACK;
            c.rooks[2 * s + wing] = castling_right(side, wing) ? pos.castle_rook_cell[s][wing] : NO_CELL;
        }
        c.kings[s] = c.rooks[2 * s] || c.rooks[2 * s + 1] ? pos.castle_king_cell[s] : NO_CELL;
    }
    return c;
}

TEST(Chess960, CastlingFieldInBothForms) {
    const Chess960Rules rules;
    struct Case {
        const char* fen;
        int rooks[4];  // White king side, queen side, Black king side, queen side; NO_CELL: no right
    };
    const Case cases[] = {
        // KQkq in the standard array, and the same by file letters.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {H1, A1, H8, A8}},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", {H1, A1, H8, A8}},
        // KQkq stands for the outermost rook; a file letter picks the inner one.
        {"r1k1r3/8/8/8/8/8/8/RR1K3R w KQkq - 0 1", {H1, A1, E8, A8}},
        {"r1k1r3/8/8/8/8/8/8/RR1K3R w KBq - 0 1", {H1, B1, NO_CELL, A8}},
        // The king on b1 and g1: either wing next to it.
        {"1rk3r1/8/8/8/8/8/8/RK4RN w GAgb - 0 1", {G1, A1, G8, B8}},
        // Rights that find no pair grant nothing: no rook on the named file,
        // none beyond the king, the king off its first rank.
        {"4k3/8/8/8/8/8/4K3/R6R w KQkq - 0 1", {NO_CELL, NO_CELL, NO_CELL, NO_CELL}},
        {"r3k3/8/8/8/8/8/8/4K2R w GAk - 0 1", {NO_CELL, NO_CELL, NO_CELL, NO_CELL}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setup_fen(c.fen), "") << c.fen;
        EXPECT_EQ(position_fault_text(), "") << c.fen;
        const CastlingCells found = castling_cells();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(found.rooks[i], c.rooks[i]) << c.fen << " wing " << i;
    }
    // Standard chess reads the file letters too (LoadFen.ShredderFenInStandardChess).
}

TEST(Chess960, TheCastlingFieldTellsTheRules) {
    struct Case {
        const char* fen;
        bool chess960;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", false},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", true},
        {"rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1", true},  // king on b1
        {"2r1k2r/8/8/8/8/8/8/R3KR2 w KQk - 0 1", true},                     // outermost rook on f1
    };
    for (const Case& c : cases) EXPECT_EQ(setup_fen_is_chess960(c.fen), c.chess960) << c.fen;
}

TEST(Chess960, EveryStartPosition) {
    const Chess960Rules rules;
    for (int n = 0; n < 960; ++n) {
        const std::string rank = start_rank(n);
        const int king = A1 + static_cast<int>(rank.find('K'));
        const int queen_rook = A1 + static_cast<int>(rank.find('R')), king_rook = A1 + static_cast<int>(rank.rfind('R'));
        ASSERT_TRUE(queen_rook < king && king < king_rook) << rank;
        const std::string files = {static_cast<char>('A' + king_rook - A1), static_cast<char>('A' + queen_rook - A1)};
        for (const std::string& castling : {std::string("KQkq"), files + lower(files)}) {
            const std::string fen = start_fen(n, castling);
            ASSERT_EQ(setup_fen(fen), "") << fen;
            EXPECT_EQ(position_fault_text(), "") << fen;
            const CastlingCells c = castling_cells();
            EXPECT_EQ(c.kings[0], king) << fen;
            EXPECT_EQ(c.kings[1], king + 70) << fen;
            EXPECT_EQ(c.rooks[0], king_rook) << fen;
            EXPECT_EQ(c.rooks[1], queen_rook) << fen;
            EXPECT_EQ(c.rooks[2], king_rook + 70) << fen;
            EXPECT_EQ(c.rooks[3], queen_rook + 70) << fen;
            // KQkq with king and rooks on e1, a1, h1 reads alike by both rules.
            const bool standard_squares = king == E1 && queen_rook == A1 && king_rook == H1;
            EXPECT_EQ(setup_fen_is_chess960(fen.c_str()), castling != "KQkq" || !standard_squares) << fen;
        }
    }
}

// Index of the castling record of the current ply (castle 1 or 2), or -1.
int castling_record(int castle) {
    pos.ply = 0;
    generate_moves();
    for (int i = ply_start[0]; i < ply_start[1]; ++i)
        if (move_stack[i].castle == castle) return i;
    return -1;
}

TEST(Chess960, CastlingMadeAndTakenBack) {
    const Chess960Rules rules;
    struct Case {
        const char* fen;
        int castle;          // 1 king side, 2 queen side
        int king, rook;      // the move's from and to: the king takes its own rook
        const char* after;   // the first rank after it
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 1, E1, H1, "R4RK1"},  // the standard squares
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 2, E1, A1, "2KR3R"},
        {"4k3/8/8/8/8/8/8/6KR w H - 0 1", 1, G1, H1, "5RK1"},      // the king stays
        {"4k3/8/8/8/8/8/8/1R1K3R w B - 0 1", 2, D1, B1, "2KR3R"},  // the rook ends where the king stood
        {"4k3/8/8/8/8/8/8/4KR2 w F - 0 1", 1, E1, F1, "5RK1"},      // the rook stays
        {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", 1, F1, G1, "5RK1"},      // king and rook swap squares
        {"4k3/8/8/8/8/8/8/2RK4 w C - 0 1", 2, D1, C1, "2KR4"},
        {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", 2, B1, A1, "2KR4"},       // the king goes right to c1
        {"rk6/8/8/8/8/8/8/4K3 b a - 0 1", 2, B8, A8, "2kr4"},       // Black the same
    };
    for (const Case& c : cases) {
        setup_fen(c.fen);
        const Position before = pos;
        const int index = castling_record(c.castle);
        ASSERT_GE(index, 0) << c.fen;
        EXPECT_EQ(move_stack[index].from, c.king) << c.fen;
        EXPECT_EQ(move_stack[index].to, c.rook) << c.fen;
        make_move(index);
        EXPECT_EQ(last_move_legal(), 1) << c.fen;
        EXPECT_EQ(position_fault_text(), "") << c.fen;
        const int back = c.king < A2 ? A1 : A8;
        std::string rank;
        for (int cell = back, run = 0; cell < back + 8; ++cell) {
            const int code = pos.board[cell];
            if (code == EMPTY) ++run;
            if (code != EMPTY || cell == back + 7) {
                if (run) rank += static_cast<char>('0' + run);
                run = 0;
            }
            if (code != EMPTY) rank += code > 0 ? "?PNBRQK"[code] : "?pnbrqk"[-code];
        }
        EXPECT_EQ(rank, c.after) << c.fen;
        EXPECT_EQ(c.king < A2 ? pos.white_castled : pos.black_castled, 1) << c.fen;
        unmake_game_move();  // the front ends' take-back finds the mover of an empty to
        EXPECT_EQ(pos.board, before.board) << c.fen;
        EXPECT_EQ(pos.white_men, before.white_men) << c.fen;
        EXPECT_EQ(pos.black_men, before.black_men) << c.fen;
        EXPECT_EQ(pos.moved_count, before.moved_count) << c.fen;
        EXPECT_EQ(pos.hash_key, before.hash_key) << c.fen;
        EXPECT_EQ(pos.side_to_move, before.side_to_move) << c.fen;
        EXPECT_EQ(position_fault_text(), "") << c.fen;
    }
}

TEST(Chess960, CastlingIsRefusedWhereTheRulesSay) {
    const Chess960Rules rules;
    struct Case {
        const char* fen;
        int castle;
        bool legal;  // generated and legal after the move
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/RN2K3 w A - 0 1", 2, false},     // b1, which only the rook crosses, is taken
        {"4k3/8/8/8/8/8/8/1R2K1N1 w B - 0 1", 2, true},    // g1 beyond the king's path does not matter
        {"4k3/8/8/8/8/8/8/K2R1B2 w D - 0 1", 1, false},    // a bishop on f1, the rook's destination
        {"4k3/8/8/8/8/8/5r2/1K5R w H - 0 1", 1, false},    // a crossed square attacked
        {"1r2k3/8/8/8/8/8/8/rR1K4 w B - 0 1", 2, false},   // the rook shielded c1 from a1
        {"3rk3/8/8/8/8/8/8/5KR1 w G - 0 1", 1, true},      // d1 behind the king: the king never crosses it
    };
    for (const Case& c : cases) {
        setup_fen(c.fen);
        const int index = castling_record(c.castle);
        bool legal = false;
        if (index >= 0) {
            make_move(index);
            legal = last_move_legal() == 1;
            unmake_move();
        }
        EXPECT_EQ(legal, c.legal) << c.fen;
    }
}

TEST(Chess960, CastlingNotation) {
    {
        const Chess960Rules rules;
        setup_fen("4k3/8/8/8/8/8/8/RK5R w HA - 0 1");
        char text[16], typed[8] = "b1a1";
        EXPECT_STREQ(xboard_move_text(move_stack[castling_record(1)], text), "O-O");
        EXPECT_STREQ(xboard_move_text(move_stack[castling_record(2)], text), "O-O-O");
        EXPECT_EQ(parse_move(typed), 1);  // the king takes its own rook
        EXPECT_EQ(pos.board[C1], KING);
        unmake_game_move();
        for (const char* castling : {"O-O", "0-0", "o-o-o"}) {
            std::snprintf(typed, sizeof typed, "%s", castling);
            EXPECT_EQ(parse_move(typed), 1) << castling;
            unmake_game_move();
        }
        std::snprintf(typed, sizeof typed, "O-O-");
        EXPECT_EQ(parse_move(typed), 0);
    }
    // Standard chess: the king's two-square move, and no O-O.
    setup_fen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    char text[16], typed[8] = "O-O";
    EXPECT_STREQ(xboard_move_text(move_stack[castling_record(1)], text), "e1g1");
    EXPECT_EQ(parse_move(typed), 0);
}

// A king that starts on b1 with both rights: castling is not gone, the a1 rook
// is not shut in while the king can still free it, and the minor pieces count
// as undeveloped on the squares they started on.
TEST(Chess960, EvaluationWithTheKingOnB1) {
    // The standard start read from a FEN, for the development count: its centre
    // pawns count as moved (a FEN cannot tell), its minor pieces as at home.
    eval_fixture("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false);
    const std::int32_t standard_development = development_term(WHITE);
    ASSERT_EQ(es.white_development, 2);

    const Chess960Rules rules;
    eval_fixture("rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1", false);
    const std::int32_t king_with_rights = king_term_mg(B1, WHITE);
    EXPECT_NE(rook_term_mg(A1, WHITE), -80);
    EXPECT_EQ(development_term(WHITE), standard_development);
    EXPECT_EQ(es.white_development, 2);
    EXPECT_EQ(development_term(BLACK), standard_development);

    // A knight gone from d1 counts; the queen gone from f1 does not.
    eval_fixture("rkrnnqbb/pppppppp/8/8/8/2N2Q2/PPPPPPPP/RKR1N1BB w KQkq - 0 1", false);
    development_term(WHITE);
    EXPECT_EQ(es.white_development, 3);

    // Without the rights (castling gone) the king loses 20 and shuts the rook
    // in, as in standard chess.
    eval_fixture("rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w kq - 0 1", false);
    pos.white_castled = 0;
    EXPECT_EQ(king_term_mg(B1, WHITE), king_with_rights - 20);
    EXPECT_EQ(rook_term_mg(A1, WHITE), -80);
}

}  // namespace
