// Square names, the move texts, parse_move, and the attack predicates.
#include <gtest/gtest.h>
#include <string>

#include "frontend/frontend.h"
#include "position/position.h"
#include "search/search.h"
#include "tests/support/test_position.h"

namespace {

std::string name_of(int cell) {
    // Two characters and the terminating zero; the text is copied into the returned string before
    // the buffer goes away.
    char buf[3];
    return square_name(cell, buf);
}

TEST(Notation, SquareNames) {
    new_game();
    // These are border cells and numbers outside the board, a negative one among them; all must
    // give the placeholder text.
    for (int cell : {0, 20, 29, 30, 99, 119, -5}) EXPECT_EQ(name_of(cell), "--") << cell;
    EXPECT_EQ(name_of(A1), "a1");
    EXPECT_EQ(name_of(H8), "h8");
    EXPECT_EQ(name_of(E4), "e4");
}

// No moving piece is passed in, so a text that starts with a piece letter has to take it from the
// board.
Move move_of(int from, int to, int captured = 0, int promotion = 0) {
    return move_record(from, to, captured, promotion, 0, 0, 0);
}

TEST(Notation, MoveTexts) {
    new_game();
    // The men on f3 and e7 are needed for the letters C and P in the console texts below.
    setup_fen("3r3k/4P3/8/8/8/5N2/8/K7 w - -");
    char buf[16];
    EXPECT_STREQ(console_move_text(move_of(F3, G5), buf), "Cf3-g5");
    EXPECT_STREQ(console_move_text(move_of(E7, D8, ROOK, QUEEN), buf), "Pe7xd8D");
    EXPECT_STREQ(console_move_text(move_of(E7, E8, 0, KNIGHT), buf), "Pe7-e8C");
    EXPECT_STREQ(xboard_move_text(move_of(F3, G5), buf), "f3g5");
    EXPECT_STREQ(xboard_move_text(move_of(E7, E8, 0, QUEEN), buf), "e7e8q");
    EXPECT_STREQ(xboard_move_text(move_of(E7, D8, ROOK, KNIGHT), buf), "e7d8n");
    // Here the letter comes from the record, as g1 is empty in this position. With the flag set, a
    // pawn gets a blank where a piece has its letter; without it that first character is dropped
    // for both.
    EXPECT_STREQ(pv_move_text(ShortMove{G1, F3, 0, KNIGHT, 0, 0}, true, buf), "Ng1-f3 ");
    EXPECT_STREQ(pv_move_text(ShortMove{E4, D5, PAWN, PAWN, 0, 0}, true, buf), " e4xd5 ");
    EXPECT_STREQ(pv_move_text(ShortMove{E4, D5, PAWN, PAWN, 0, 0}, false, buf), "e4xd5 ");
    EXPECT_STREQ(pv_move_text(ShortMove{G1, F3, 0, KNIGHT, 0, 0}, false, buf), "g1-f3 ");
}

// parse_move on a copy of text; what it printed in *printed.
int parse(const std::string& text, std::string* printed = nullptr) {
    // parse_move works on a writable text, so it is given a copy and the caller's string stays as
    // it was.
    std::string copy = text;
    int result = 0;
    const std::string out = printed_by([&] { result = parse_move(copy.data()); });
    if (printed) *printed = out;
    return result;
}

TEST(ParseMove, TextForms) {
    // Letter case does not matter, and whatever follows the first four characters is ignored for a
    // move like this one.
    for (const char* text : {"e2e4", "E2E4", "e2e4junk"}) {
        new_game();
        EXPECT_EQ(parse(text), 1) << text;
        EXPECT_EQ(pos.board[E4], PAWN) << text;
        EXPECT_EQ(pos.history_count, 1);
    }
    new_game();
    // One new_game is enough for the whole list: a refused text plays nothing, so each one meets
    // the start position, and the history count of 0 confirms it.
    for (const char* text : {"e2e", "", "e2e5", "j2j4", "e9e4", "e1e2"}) EXPECT_EQ(parse(text), 0) << text;
    EXPECT_EQ(pos.history_count, 0);
}

TEST(ParseMove, PlaysAtPlyZero) {
    new_game();
    ASSERT_EQ(parse("e2e4"), 1);
    EXPECT_EQ(pos.ply, 1);
    ASSERT_EQ(parse("e7e5"), 1);  // generated at ply 1, played from ply 0
    // A typed move is always played from ply 0, so ply is 1 after the second move too and does not
    // grow with the game.
    EXPECT_EQ(pos.ply, 1);
    EXPECT_EQ(position_fault_text(), "");
}

TEST(ParseMove, LeavingTheKingInCheck) {
    new_game();
    // The knight on d2 shields its king from the bishop on b4, so d2f3 is generated but leaves the
    // king in check. It must be refused with key, board and history as before.
    setup_fen("4k3/8/8/8/1b6/8/3N4/4K3 w - -");
    const std::uint64_t key = pos.hash_key;
    std::string printed;
    EXPECT_EQ(parse("d2f3", &printed), 0);
    EXPECT_EQ(printed, "\nRey blanco en e1 en jaque\n");
    EXPECT_EQ(pos.hash_key, key);
    EXPECT_EQ(pos.board[D2], KNIGHT);
    EXPECT_EQ(pos.history_count, 0);
    setup_fen("4k3/8/8/8/8/8/8/4K2q w - -");
    // The king steps along the queen's line from h1, so f1 is still attacked. The message is
    // written while the move stands on the board, hence f1 and not e1.
    EXPECT_EQ(parse("e1f1", &printed), 0);  // the king names its new square
    EXPECT_EQ(printed, "\nRey blanco en f1 en jaque\n");
    EXPECT_EQ(parse("e1e2", &printed), 1);
    EXPECT_EQ(printed, "");
    setup_fen("4k3/8/8/8/8/8/4R3/4K3 b - -");
    EXPECT_EQ(parse("e8e7", &printed), 0);
    EXPECT_EQ(printed, "\nRey negro en e7 en jaque\n");
}

TEST(ParseMove, TheGameMayNotOutgrowTheHistory) {
    new_game();
    // Only the count is raised and no entries are filled in; that is enough, as the move must be
    // refused before it is recorded.
    pos.history_count = GAME_PLY_LIMIT;  // as if that many moves had been played
    std::string printed;
    EXPECT_EQ(parse("e2e4", &printed), 0);
    EXPECT_EQ(printed, "\n Partida demasiado larga: no caben más jugadas.\n");
    // In this mode the move is refused just the same, but without the message.
    xboard_mode = 1;
    EXPECT_EQ(parse("e2e4", &printed), 0);
    EXPECT_EQ(printed, "");
    xboard_mode = 0;
    EXPECT_EQ(parse("xyzzy", &printed), 0);  // no move: no message
    EXPECT_EQ(printed, "");
    EXPECT_EQ(pos.board[E2], PAWN);
    // Drops the made-up history count so that it does not reach the next test.
    new_game();
}

// Attacks: the stored king squares stand for the kings.
TEST(Attacks, KingDistance) {
    new_game();
    setup_fen("8/8/8/8/8/4k3/8/4K3 b - -");
    // The black king on e3 touches d2, e2 and f2, while e1 is two ranks away and so out of its
    // reach.
    EXPECT_EQ(is_attacked(E2, BLACK), 1);
    EXPECT_EQ(is_attacked(D2, BLACK), 1);
    EXPECT_EQ(is_attacked(F2, BLACK), 1);
    EXPECT_EQ(is_attacked(E1, BLACK), 0);
}

TEST(Attacks, RaysStopAtTheFirstPiece) {
    new_game();
    setup_fen("7k/8/8/8/8/8/8/R1B4K w - -");
    EXPECT_EQ(is_attacked(B1, WHITE), 1);
    // The bishop on c1 ends the rook's ray, and it does not attack along the rank itself.
    EXPECT_EQ(is_attacked(D1, WHITE), 0);
    EXPECT_EQ(is_attacked(A8, WHITE), 1);
    EXPECT_EQ(is_attacked(H6, WHITE), 1);  // the bishop c1 to h6
}

TEST(Attacks, Pawns) {
    new_game();
    setup_fen("k7/8/8/3p4/3P4/8/8/7K w - -");
    // Pawns attack diagonally forward, so the black pawn on d5 covers c4 and e4, the white one on
    // d4 covers c5 and e5, and neither attacks the other straight ahead.
    EXPECT_EQ(is_attacked(C4, BLACK), 1);
    EXPECT_EQ(is_attacked(E4, BLACK), 1);
    EXPECT_EQ(is_attacked(D4, BLACK), 0);
    EXPECT_EQ(is_attacked(C5, WHITE), 1);
    EXPECT_EQ(is_attacked(E5, WHITE), 1);
    EXPECT_EQ(is_attacked(D5, WHITE), 0);
}

TEST(Attacks, KnightsInTheCorner) {
    new_game();
    setup_fen("7k/8/8/8/8/8/8/N6K w - -");
    // From a1 only b3 and c2 lie on the board; the knight's other jumps leave it and must not
    // count.
    EXPECT_EQ(is_attacked(B3, WHITE), 1);
    EXPECT_EQ(is_attacked(C2, WHITE), 1);
    EXPECT_EQ(is_attacked(B2, WHITE), 0);
    EXPECT_EQ(in_check(BLACK), 0);
}

TEST(Attacks, LastMoveLegal) {
    // A discovered attack on the own king through the square just left.
    new_game();
    setup_fen("4r2k/8/8/8/8/8/4N3/4K3 w - -");
    generate_moves();
    // The list is made once and then walked by index. Each move is taken back before the next, and
    // nothing in the loop generates again at this ply, so the indices stay valid.
    for (int i = ply_start[0]; i < ply_start[1]; ++i) {
        make_move(i);
        const Move& m = move_stack[i];
        const bool knight_moved = m.from == E2;
        // The knight on e2 stands between the rook on e8 and its king, so each knight move opens
        // the file, while each king move leaves it.
        EXPECT_EQ(last_move_legal(), knight_moved ? 0 : 1) << m.from << "-" << m.to;
        EXPECT_EQ(in_check(WHITE), knight_moved ? 1 : 0);
        unmake_move();
    }
    // A king next to the other king, with nothing else attacking the square.
    setup_fen("8/8/8/3k4/8/3K4/8/8 w - -");
    generate_moves();
    for (int i = ply_start[0]; i < ply_start[1]; ++i) {
        make_move(i);
        // Cells come in rows of ten with the first rank in the twenties, so a cell in the fifties
        // gives 5 - 1 = 4. From d3 the fourth rank is where the king would touch the one on d5.
        const int rank = move_stack[i].to / 10 - 1;
        EXPECT_EQ(last_move_legal(), rank == 4 ? 0 : 1) << move_stack[i].to;
        unmake_move();
    }
}

}  // namespace

namespace {

// The slow truth: side attacks cell when one of its generated captures would
// land there, once an enemy piece stands on the cell. (A king attacks every
// cell next to it, like any other capture.)
bool attacked_by_generation(int cell, int side) {
    // The trial changes three fields, so these are saved here and put back at the end, and the key
    // is computed anew after both changes.
    const int saved_piece = pos.board[cell], saved_side = pos.side_to_move, saved_ep = pos.ep_square;
    // An enemy knight is put on the cell because generation shows an attack only as a capture: a
    // pawn would not move diagonally to an empty cell, and no man takes one of its own side.
    pos.board[cell] = -side * KNIGHT;
    pos.side_to_move = side;
    pos.ep_square = 0;
    compute_hash_key();  // the sets of men follow the board
    generate_moves();    // the list of this ply, which the callers do not hold
    bool hit = false;
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i)
        if (move_stack[i].to == cell && move_stack[i].captured != 0) hit = true;
    pos.board[cell] = saved_piece;
    pos.side_to_move = saved_side;
    pos.ep_square = saved_ep;
    compute_hash_key();
    return hit;
}

void expect_attacks_agree(const std::string& where) {
    for (int cell = A1; cell <= H8; ++cell) {
        if (is_border_cell(cell)) continue;
        for (const int side : {WHITE, BLACK}) {
            // The cell of the attacking side's own king is skipped, since the trial would put an
            // enemy knight in its place and take the king off the board.
            if (cell == (side == WHITE ? pos.white_king_square : pos.black_king_square)) continue;
            EXPECT_EQ(is_attacked(cell, side) == 1, attacked_by_generation(cell, side))
                << where << " cell " << cell << " side " << side;
        }
    }
}

}  // namespace

TEST(Attacks, AgreeWithTheCapturesTheGeneratorFinds) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    };
    for (const char* fen : fens) {
        new_game();
        setup_fen(fen);
        // This comes before the list of replies is generated, because the comparison generates at
        // the same ply and would overwrite that list.
        expect_attacks_agree(fen);
        // And after every legal reply.
        generate_moves();
        // After make_move the comparison generates one ply deeper, behind these records, so the
        // bounds and the list itself hold for the whole loop.
        const int begin = ply_start[0], end = ply_start[1];
        for (int i = begin; i < end; ++i) {
            make_move(i);
            if (last_move_legal()) expect_attacks_agree(std::string(fen) + " after move " + std::to_string(i));
            unmake_move();
        }
    }
}
