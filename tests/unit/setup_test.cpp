// Setting up positions: new_game, load_fen, the shared tables and the keys.
#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "position/position.h"
#include "search/search.h"
#include "tests/support/test_position.h"

namespace {

// Checks the ways a position comes into being: new_game, FEN loading through setup_fen, and the
// tables and hash keys they rely on. The tests share the global pos and the global settings, so
// each one rebuilds the position before it looks at it. Expected values are written out field by
// field, and many tests close with position_fault_text, which is empty when the stored fields
// agree with a recount from the board. START_FEN ends after the en passant field, so loading it
// also shows what is assumed when the move counters are absent.
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

TEST(Setup, NewGameStartsTheGame) {
    new_game();
    EXPECT_EQ(pos.board, INITIAL_BOARD);
    EXPECT_EQ(pos.white_material, 4130);
    EXPECT_EQ(pos.black_material, 4130);
    // The piece counts leave out the king and the pawns: queen, two rooks, two bishops and two
    // knights make 7.
    EXPECT_EQ(pos.white_piece_count, 7);
    EXPECT_EQ(pos.black_piece_count, 7);
    EXPECT_EQ(pos.white_pawn_count, 8);
    EXPECT_EQ(pos.black_pawn_count, 8);
    EXPECT_EQ(pos.white_king_square, E1);
    EXPECT_EQ(pos.black_king_square, E8);
    EXPECT_EQ(pos.ep_square, 0);
    EXPECT_EQ(pos.fifty_move_counter, 0);
    EXPECT_EQ(pos.history_count, 0);
    EXPECT_EQ(pos.side_to_move, WHITE);
    EXPECT_EQ(position_fault_text(), "");
}

TEST(Setup, NewGameRestoresTheSettings) {
    new_game();
    // All four settings are moved off their defaults first, so the checks below pass only if the
    // second new_game writes them back.
    search_time_ms = 5000;
    max_depth = 6;
    force_mode = 1;
    engine_side = WHITE;
    new_game();
    EXPECT_EQ(search_time_ms, 20000);
    EXPECT_EQ(max_depth, 60);
    EXPECT_EQ(force_mode, 0);
    EXPECT_EQ(engine_side, BLACK);
    EXPECT_EQ(position_from_fen, 0);
}

TEST(Setup, SharedTables) {
    new_game();
    // The index is 100 * from + to, and the distance is counted in king steps: a1 to h8 is 7 files
    // and 7 ranks away, which gives 7, and one diagonal step gives 1. Cells 20 and 99 lie outside
    // the 64 squares, and their entries stay 0.
    EXPECT_EQ(square_distance[100 * A1 + H8], 7);
    EXPECT_EQ(square_distance[100 * E1 + F2], 1);
    EXPECT_EQ(square_distance[100 * 20 + A1], 0);
    EXPECT_EQ(square_distance[100 * A1 + 99], 0);
    // 1 marks the dark squares. 0 is shared by light squares and cells off the board, so a 0 alone
    // does not prove a light square.
    EXPECT_EQ(SQUARE_COLOR[A1], 1);
    EXPECT_EQ(SQUARE_COLOR[H8], 1);
    EXPECT_EQ(SQUARE_COLOR[H1], 0);
    EXPECT_EQ(SQUARE_COLOR[A8], 0);
    EXPECT_EQ(SQUARE_COLOR[20], 0);
}

TEST(Keys, TheKeysOfOneBoardDifferBySideOnly) {
    new_game();
    const std::uint64_t white_key = pos.hash_key;
    pos.side_to_move = BLACK;
    compute_hash_key();
    // Both keys are XORs over the same board, so every common term cancels and only the term for
    // the side to move is left.
    EXPECT_EQ(white_key ^ pos.hash_key, side_key);
}

TEST(Keys, EveryNewGameDrawsNewKeys) {
    new_game();
    // Keys are valid only within the game that drew them: a hash value kept across new_game no
    // longer matches the same position.
    const std::uint64_t first = pos.hash_key;
    const std::uint64_t first_pawn_key = piece_square_key[key_row(PAWN)][E2];
    new_game();
    EXPECT_NE(pos.hash_key, first);
    EXPECT_NE(piece_square_key[key_row(PAWN)][E2], first_pawn_key);
    EXPECT_EQ(piece_square_key[0][99], 0u);
}

TEST(LoadFen, StartFenAgainstNewGame) {
    new_game();
    // A copy, because setup_fen overwrites pos.
    const Position fresh = pos;
    EXPECT_EQ(setup_fen(START_FEN), "");
    EXPECT_EQ(pos.board, fresh.board);
    EXPECT_EQ(pos.white_king_square, fresh.white_king_square);
    EXPECT_EQ(pos.black_king_square, fresh.black_king_square);
    EXPECT_EQ(pos.white_material, fresh.white_material);
    EXPECT_EQ(pos.black_material, fresh.black_material);
    EXPECT_EQ(pos.white_castled, 0);
    EXPECT_EQ(pos.black_castled, 0);
    // A moved_count of 0 means "still at home" and is given to kings, rooks, bishops and knights
    // on their first squares. Other cells start at 1, whether they hold a queen or a pawn or are
    // empty like e4.
    for (int cell : {E1, A1, H1, B1, G1, C1, F1, E8, A8, H8, B8, G8, C8, F8})
        EXPECT_EQ(pos.moved_count[cell], 0) << cell;
    for (int cell : {E2, D1, E4, D8, E7}) EXPECT_EQ(pos.moved_count[cell], 1) << cell;
    EXPECT_EQ(pos.fifty_move_counter, 70);  // no half-move field
    EXPECT_EQ(position_from_fen, 1);
    EXPECT_EQ(pos.history_count, 0);
    EXPECT_EQ(position_fault_text(), "");
}

TEST(LoadFen, NoCastlingField) {
    setup_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -");
    // Nobody has castled here: the flag is also 1 when a side has no castling right left.
    EXPECT_EQ(pos.white_castled, 1);
    EXPECT_EQ(pos.black_castled, 1);
    EXPECT_EQ(pos.moved_count[E1], 1);
    EXPECT_EQ(pos.moved_count[E8], 1);
    // Rook corners without a right stay moved, minor pieces at home do not.
    EXPECT_EQ(pos.moved_count[H1], 1);
    EXPECT_EQ(pos.moved_count[A8], 1);
    for (int cell : {B1, G1, C1, F1, B8, G8, C8, F8}) EXPECT_EQ(pos.moved_count[cell], 0) << cell;
}

TEST(LoadFen, ACornerRookGetsOnlyTheRightTheFieldGives) {
    setup_fen("r3k2r/8/8/8/8/8/8/R3K2R w K -");
    // One remaining right is enough to keep white_castled at 0. The missing queen side shows only
    // in the count of a1, while Black, with neither right, gets the flag and both corners marked.
    EXPECT_EQ(pos.white_castled, 0);
    EXPECT_EQ(pos.moved_count[E1], 0);
    EXPECT_EQ(pos.moved_count[H1], 0);
    EXPECT_EQ(pos.moved_count[A1], 1);
    EXPECT_EQ(pos.black_castled, 1);
    EXPECT_EQ(pos.moved_count[A8], 1);
    EXPECT_EQ(pos.moved_count[H8], 1);
}

TEST(LoadFen, ShredderFenInStandardChess) {
    // File letters name the corner rooks as K Q k q do, and the fields after
    // them are read; a file standard castling has no rook on, or a letter of no
    // right, refuses the text rather than reading the clocks from the wrong place.
    struct Case {
        const char* fen;
        bool accepted;
        const char* rights;  // White king side, queen side, Black king side, queen side: 1 or 0
        int ep_square, fifty;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", true, "1111", 0, 0},
        {"r2Nkb1r/1N6/1p1p4/3P1npp/P3ppP1/BQ1BP3/P4P1P/R3K2R b HAha g3 0 29", true, "1111", G3, 0},
        {"6k1/8/8/8/8/8/8/R3K2R w HA - 99 80", true, "1100", 0, 99},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Hq - 7 40", true, "1001", 0, 7},
        {"r3k2r/8/8/8/8/8/8/R2K3R w HAha - 5 40", true, "0011", 0, 5},  // no white king on e1
        {"r3k2r/8/8/8/8/8/8/R3K1R1 w G - 0 1", false, "", 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQx - 0 1", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        std::int32_t fifty = -1;
        ASSERT_EQ(setup_read_fen(c.fen, &fifty), c.accepted) << c.fen;
        if (!c.accepted) continue;
        setup_fresh_history(fifty);
        const std::string rights = {castling_right(WHITE, 0) ? '1' : '0', castling_right(WHITE, 1) ? '1' : '0',
                                    castling_right(BLACK, 0) ? '1' : '0', castling_right(BLACK, 1) ? '1' : '0'};
        EXPECT_EQ(rights, c.rights) << c.fen;
        EXPECT_EQ(pos.ep_square, c.ep_square) << c.fen;
        EXPECT_EQ(pos.fifty_move_counter, c.fifty) << c.fen;
        EXPECT_EQ(position_fault_text(), "") << c.fen;
    }
    // A refused text leaves load_fen's starting position, under the protocol's message.
    EXPECT_EQ(setup_fen("r3k2r/8/8/8/8/8/8/R3K1R1 w G - 0 1"), "tellusererror Illegal position\n");
    EXPECT_EQ(pos.board, INITIAL_BOARD);
    new_game();
}

TEST(LoadFen, ARightWithoutItsRookOrKingIsIgnored) {
    setup_fen("4k3/8/8/8/8/8/8/4K1R1 w KQ -");  // rook on g1, not h1
    EXPECT_EQ(pos.moved_count[H1], 1);
    EXPECT_EQ(pos.moved_count[A1], 1);
    EXPECT_EQ(pos.white_castled, 1);
    setup_fen("4k3/8/8/8/8/8/8/R2K3R w KQ -");  // king on d1
    EXPECT_EQ(pos.moved_count[E1], 1);
}

// A FEN and the cell expected in pos.ep_square after loading it, where 0 means no en passant
// square.
struct EpCase {
    const char* fen;
    int ep_square;
};

class EnPassantField : public testing::TestWithParam<EpCase> {};

TEST_P(EnPassantField, Reading) {
    setup_fen(GetParam().fen);
    EXPECT_EQ(pos.ep_square, GetParam().ep_square);
    EXPECT_EQ(position_fault_text(), "");
}

// A square survives only if the double step fits: e3 needs a white pawn on e4 with Black to move,
// d6 a black pawn on d5 with White to move. The last case has a file letter without its rank.
INSTANTIATE_TEST_SUITE_P(
    Fields, EnPassantField,
    testing::Values(EpCase{"4k3/8/8/8/4P3/8/8/4K3 b - e3", E3}, EpCase{"4k3/8/8/3p4/8/8/8/4K3 w - d6", D6},
                    EpCase{"4k3/8/8/8/4P3/8/8/4K3 b - -", 0},
                    // Impossible squares are not kept: no pawn passed over them.
                    EpCase{"4k3/8/8/8/8/8/8/4K3 b - e3", 0}, EpCase{"4k3/8/8/8/4P3/8/8/4K3 w - e3", 0},
                    EpCase{"4k3/8/8/8/4P3/8/8/4K3 b - e", 0}));

TEST(LoadFen, HalfMoveField) {
    setup_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(pos.fifty_move_counter, 0);
    setup_fen("4k3/8/8/8/8/8/8/4K3 w - - 37 60");
    EXPECT_EQ(pos.fifty_move_counter, 37);
    // Values above 100 are cut to 100, the half-move count at which the fifty-move rule applies.
    setup_fen("4k3/8/8/8/8/8/8/4K3 w - - 12345 1");
    EXPECT_EQ(pos.fifty_move_counter, 100);
    // A trailing blank with nothing after it counts as a missing field.
    setup_fen("4k3/8/8/8/8/8/8/4K3 w - - ");
    EXPECT_EQ(pos.fifty_move_counter, 70);
}

TEST(LoadFen, KeepsTheTimeSettings) {
    new_game();
    search_time_ms = 7000;
    force_mode = 1;
    engine_side = WHITE;
    max_depth = 9;
    setup_fen("4k3/8/8/8/8/8/8/4K3 b - -");
    EXPECT_EQ(search_time_ms, 7000);
    EXPECT_EQ(force_mode, 1);
    EXPECT_EQ(engine_side, WHITE);
    // Unlike the time, force mode and engine side, the depth limit is reset by a load, so a caller
    // has to set it after the FEN.
    EXPECT_EQ(max_depth, 60);
    EXPECT_EQ(pos.side_to_move, BLACK);
}

class IllegalFen : public testing::TestWithParam<const char*> {};

TEST_P(IllegalFen, GivesTheStartingPosition) {
    new_game();
    search_time_ms = 7000;
    // The refusal is reported through the returned text, and the engine is left with a playable
    // position instead of a half-read one.
    EXPECT_EQ(setup_fen(GetParam()), "tellusererror Illegal position\n");
    EXPECT_EQ(pos.board, INITIAL_BOARD);
    EXPECT_EQ(pos.side_to_move, WHITE);
    // A plain new_game leaves 0 in both this counter and position_from_fen; 70 and 1 are what a
    // loaded FEN without a half-move field gives.
    EXPECT_EQ(pos.fifty_move_counter, 70);
    EXPECT_EQ(position_from_fen, 1);
    EXPECT_EQ(search_time_ms, 20000);  // new_game ran
    EXPECT_EQ(pos.moved_count[E1], 0);  // and the start may castle
    EXPECT_EQ(position_fault_text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Fens, IllegalFen,
    testing::Values("8/8/8/8/8/8/8/4K3 w - -",                      // no black king
                    "4k3/8/8/8/8/8/8/8 b - -",                      // no white king
                    "4k3/8/8/8/8/8/8/3KK3 w - -",                   // two white kings
                    "ppppppppp/8/8/8/8/8/8/4K2k w - -",             // nine squares on rank 8
                    "4k3/8/8/8/8/8/8/4K3/p7 w - -",                 // a ninth rank
                    "k7/8/8/8/8/8/8/4K3////////////////p w - -",    // far below the board
                    "4k3/8/8/8/8/8/8/4KP2 w - -",                   // a pawn on rank 1
                    "4k3/8/8/8/8/8/8/4R1K1 w - -",                  // black (not to move) in check
                    "4k3/8/8/7B/8/8/8/4K3 w - -",                   // in check along a line no man of the
                                                                    // previous position stood on
                    "4k3/PPPPPPPP/PPPPPPPP/8/8/8/8/4K3 b - -",      // sixteen pawns
                    ""));

// The legality test must read the new board, not what the previous position
// left: there Black had no piece and no man on the checking line.
TEST(IllegalFen, SideNotToMoveInCheckWhateverCameBefore) {
    new_game();
    // This load leaves Black a bare king and a pawn, and the first rank empty beside the white
    // king. The next FEN puts a rook on h1 that checks e1 through f1 and g1, which a test on the
    // old contents would miss.
    ASSERT_EQ(setup_fen("4k3/p7/8/8/8/8/8/4K3 w - -"), "");
    EXPECT_EQ(setup_fen("4k3/8/8/8/8/8/8/4K2r b - -"), "tellusererror Illegal position\n");
    EXPECT_EQ(pos.board, INITIAL_BOARD);
    EXPECT_EQ(position_fault_text(), "");
}

// The invariant checker names the first field that disagrees with its recount
// from the board; one corruption at a time, each undone by a fresh load.
TEST(Setup, TheCheckerNamesTheFieldThatDisagrees) {
    // The lambdas capture nothing, so they convert to plain function pointers and act on the
    // global pos.
    struct Corruption {
        const char* fault;
        void (*corrupt)();
    };
    // Each change breaks one field while the others still agree. In the loaded FEN e4 holds a
    // white pawn and d1 is empty, so a rook put on d1 adds material that the stored totals lack.
    // Cell 5 fails the en passant check itself, while e3 passes it and is noticed only because the
    // recomputed key differs.
    const Corruption corruptions[] = {
        {"board border", [] { pos.board[0] = EMPTY; }},
        {"piece code", [] { pos.board[E4] = 9; }},
        {"white_king_square", [] { pos.white_king_square = D1; }},
        {"material", [] { pos.board[D1] = WHITE * ROOK; }},
        {"white_men / black_men", [] { pos.white_men ^= cell_bit(E4); }},
        {"moved_count", [] { pos.moved_count[E4] = -1; }},
        {"ep_square", [] { pos.ep_square = 5; }},
        {"hash_key", [] { pos.hash_key ^= 1; }},
        {"hash_key", [] { pos.side_to_move = -pos.side_to_move; }},
        {"hash_key", [] { pos.ep_square = E3; }},
    };
    new_game();  // draws the keys
    for (const Corruption& c : corruptions) {
        load_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        ASSERT_EQ(position_fault_text(), "");
        c.corrupt();
        EXPECT_EQ(position_fault_text(), c.fault) << "corruption " << &c - corruptions;
    }
    // The last corruption is still in pos, so the tests that follow get a sound position.
    new_game();
}

}  // namespace
