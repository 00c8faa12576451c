// Make and unmake: the fields each kind of move changes, and that taking it
// back restores all of them.
#include <gtest/gtest.h>
#include <string>

#include "frontend/frontend.h"
#include "position/position.h"
#include "search/search.h"
#include "tests/support/test_position.h"

namespace {

// Index of the generated move from -> to (promotion 0: the first record) in the
// list of the current ply, or -1.
int generated(int from, int to, int promotion = 0) {
    // This rebuilds the list of the current ply in place, so an index or pointer kept from an
    // earlier generation of the same ply no longer holds.
    generate_moves();
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i)
        if (move_stack[i].from == from && move_stack[i].to == to &&
            (promotion == 0 || move_stack[i].promotion == promotion))
            return i;
    // The index counts from the bottom of move_stack, not from the start of the ply, which is the
    // form make_move takes. With promotion 0 a promoting pawn yields its queen record, the first
    // of the four.
    return -1;
}

// Plays from -> to and checks the invariants; the index of the record played.
int play(int from, int to, int promotion = 0) {
    const int index = generated(from, to, promotion);
    // The expectation does not stop the test, so the guard on the next line keeps a missing move's
    // -1 from reaching make_move.
    EXPECT_GE(index, 0) << from << "-" << to;
    if (index >= 0) make_move(index);
    EXPECT_EQ(position_fault_text(), "");
    return index;
}

// Every field of the position below the history top.
void expect_same(const Position& a, const Position& b) {
    // The fields are compared one by one and history itself is left out, so whatever a taken-back
    // move leaves in its entry does not count as a difference; only the number of entries does.
    EXPECT_EQ(a.board, b.board);
    EXPECT_EQ(a.moved_count, b.moved_count);
    EXPECT_EQ(a.side_to_move, b.side_to_move);
    EXPECT_EQ(a.white_king_square, b.white_king_square);
    EXPECT_EQ(a.black_king_square, b.black_king_square);
    EXPECT_EQ(a.ep_square, b.ep_square);
    EXPECT_EQ(a.white_castled, b.white_castled);
    EXPECT_EQ(a.black_castled, b.black_castled);
    EXPECT_EQ(a.white_material, b.white_material);
    EXPECT_EQ(a.black_material, b.black_material);
    EXPECT_EQ(a.white_piece_count, b.white_piece_count);
    EXPECT_EQ(a.black_piece_count, b.black_piece_count);
    EXPECT_EQ(a.white_pawn_count, b.white_pawn_count);
    EXPECT_EQ(a.black_pawn_count, b.black_pawn_count);
    EXPECT_EQ(a.fifty_move_counter, b.fifty_move_counter);
    EXPECT_EQ(a.hash_key, b.hash_key);
    EXPECT_EQ(a.history_count, b.history_count);
    EXPECT_EQ(a.ply, b.ply);
}

TEST(MakeMove, DoubleStepSetsTheEnPassantSquareAndItsKey) {
    new_game();
    // Kept because the first history entry must hold the key from before the move, not the one
    // after it.
    const std::uint64_t before = pos.hash_key;
    play(E2, E4);
    EXPECT_EQ(pos.ep_square, E3);  // no black pawn could take, the square is kept all the same
    // The key that make_move leaves in pos has to agree with board_key(), here with the en passant
    // square as part of the state.
    EXPECT_EQ(pos.hash_key, board_key());
    EXPECT_NE(pos.hash_key, before);
    EXPECT_EQ(pos.fifty_move_counter, 0);
    EXPECT_EQ(pos.ply, 1);
    EXPECT_EQ(pos.history_count, 1);
    const HistoryEntry& e = pos.history[0];
    EXPECT_EQ(e.key, before);
    EXPECT_EQ(e.from, E2);
    EXPECT_EQ(e.to, E4);
    EXPECT_EQ(e.prev_ep_square, 0);
    // Any move other than a double step clears the square. The old value E3 then survives only in
    // history[1], and that is where the check after the first unmake_move finds its reason.
    play(G8, F6);
    EXPECT_EQ(pos.ep_square, 0);
    EXPECT_EQ(pos.fifty_move_counter, 1);
    EXPECT_EQ(pos.history[1].prev_ep_square, E3);
    unmake_move();
    EXPECT_EQ(pos.ep_square, E3);
    unmake_move();
    EXPECT_EQ(pos.hash_key, before);
    EXPECT_EQ(pos.ply, 0);
}

TEST(MakeMove, KingSideCastling) {
    new_game();
    setup_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    // The copy is taken after setup_fen, so it holds the moved_count values that the castling
    // rights in the FEN produced.
    const Position before = pos;
    play(E1, G1);
    EXPECT_EQ(pos.board[G1], KING);
    EXPECT_EQ(pos.board[F1], ROOK);
    EXPECT_EQ(pos.board[H1], EMPTY);
    EXPECT_EQ(pos.board[E1], EMPTY);
    EXPECT_EQ(pos.white_king_square, G1);
    EXPECT_EQ(pos.white_castled, 1);
    EXPECT_EQ(pos.black_castled, 0);
    for (int cell = A1; cell <= H8; ++cell) {
        // Castling counts as a move of the king only: e1 and g1 each go up by one, while h1 and
        // f1, the squares of the rook, keep their counts.
        const int added = cell == E1 || cell == G1 ? 1 : 0;
        EXPECT_EQ(pos.moved_count[cell], before.moved_count[cell] + added) << cell;
    }
    EXPECT_EQ(pos.history[0].castle, 1);
    unmake_move();
    expect_same(pos, before);
}

TEST(MakeMove, QueenSideCastlingOfBlack) {
    new_game();
    setup_fen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq -");
    const Position before = pos;
    play(E8, C8);
    // Black's men are stored as negative values, so the black king reads -KING on the board while
    // the piece types in move records and history stay positive.
    EXPECT_EQ(pos.board[C8], -KING);
    EXPECT_EQ(pos.board[D8], -ROOK);
    EXPECT_EQ(pos.board[A8], EMPTY);
    EXPECT_EQ(pos.black_king_square, C8);
    EXPECT_EQ(pos.black_castled, 1);
    // The rook has left a8, yet its count stays 0, because castling raises only the counts of the
    // king's two squares.
    EXPECT_EQ(pos.moved_count[A8], 0);
    EXPECT_EQ(pos.moved_count[D8], before.moved_count[D8]);
    unmake_move();
    expect_same(pos, before);
}

TEST(MakeMove, EnPassantTakesThePawnBehindTheTarget) {
    new_game();
    setup_fen("4k3/4p3/8/3P4/8/8/8/4K3 b - -");
    // The FEN gives no en passant square, so the double step must really be played before d5xe6
    // can be generated.
    play(E7, E5);
    // The copy is taken between the two moves because only the capture is taken back; it must
    // still have e6 as the en passant square.
    const Position before = pos;
    const int index = play(D5, E6);
    EXPECT_EQ(move_stack[index].ep_victim, E5);
    EXPECT_EQ(pos.board[E6], PAWN);
    EXPECT_EQ(pos.board[E5], EMPTY);
    // The pawn on e5 was Black's only man besides the king, so both pawn count and material drop
    // to 0; the king adds nothing to material.
    EXPECT_EQ(pos.black_pawn_count, 0);
    EXPECT_EQ(pos.black_material, 0);
    EXPECT_EQ(pos.fifty_move_counter, 0);
    EXPECT_EQ(pos.history[pos.history_count - 1].captured, PAWN);
    unmake_move();
    EXPECT_EQ(pos.board[E5], -PAWN);
    EXPECT_EQ(pos.board[E6], EMPTY);
    expect_same(pos, before);
}

TEST(MakeMove, UnderPromotion) {
    new_game();
    setup_fen("7k/4P3/8/8/8/8/8/K7 w - -");
    const Position before = pos;
    play(E7, E8, KNIGHT);
    EXPECT_EQ(pos.board[E8], KNIGHT);
    EXPECT_EQ(pos.board[E7], EMPTY);
    // Pawns and pieces are counted apart, so a promotion moves one man from the pawn count to the
    // piece count.
    EXPECT_EQ(pos.white_piece_count, before.white_piece_count + 1);
    EXPECT_EQ(pos.white_pawn_count, before.white_pawn_count - 1);
    // The gain is the knight's 320 less the 100 of the pawn that disappears.
    EXPECT_EQ(pos.white_material, before.white_material + 220);
    EXPECT_EQ(pos.white_king_square, A1);
    unmake_move();
    EXPECT_EQ(pos.board[E7], PAWN);
    expect_same(pos, before);
}

TEST(MakeMove, CapturePromotion) {
    new_game();
    setup_fen("3r3k/4P3/8/8/8/8/8/K7 w - -");
    const Position before = pos;
    play(E7, D8, QUEEN);
    EXPECT_EQ(pos.board[D8], QUEEN);
    // The rook was the only black piece counted: the king still stands on h8 and the count is 0.
    EXPECT_EQ(pos.black_piece_count, 0);
    EXPECT_EQ(pos.black_material, 0);
    // White gains 990 for the queen and loses 100 for the pawn. The captured rook shows up only in
    // Black's sum.
    EXPECT_EQ(pos.white_material, before.white_material + 890);
    unmake_move();
    EXPECT_EQ(pos.board[D8], -ROOK);
    expect_same(pos, before);
}

TEST(MakeMove, TakingTheRookOnItsCornerEndsThatCastling) {
    new_game();
    setup_fen("r3k2r/8/8/8/8/8/8/4K2R w Kkq -");
    play(H1, H8);
    EXPECT_EQ(pos.moved_count[H8], 1);
    play(E8, D7);
    play(H8, H1);
    play(A8, H8);  // a black rook on h8 again: the corner still counts as used
    play(E1, E2);
    generate_moves();
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i)
        EXPECT_EQ(move_stack[i].castle, 0);
    // Five moves were played, and three of them start or end on h8, so its count must come down
    // step by step to the 0 it had at the start.
    for (int i = 0; i < 5; ++i) unmake_move();
    EXPECT_EQ(pos.moved_count[H8], 0);
    EXPECT_EQ(pos.board[H8], -ROOK);
    EXPECT_EQ(position_fault_text(), "");
}

TEST(MakeMove, TheFiftyMoveCounter) {
    new_game();
    // The fifth FEN field starts the counter at 12. It runs 13, 14 and then 0 on the pawn move, so
    // the way back to 12 cannot be had by subtracting one per move.
    setup_fen("4k3/8/8/8/8/8/4P3/R3K3 w - - 12 40");
    play(A1, A2);
    EXPECT_EQ(pos.fifty_move_counter, 13);
    play(E8, D8);
    play(E2, E3);
    EXPECT_EQ(pos.fifty_move_counter, 0);
    for (int i = 0; i < 3; ++i) unmake_move();
    EXPECT_EQ(pos.fifty_move_counter, 12);
}

TEST(MakeMove, ALongGameTakenBack) {
    // Moves of every kind in one line, then all of them taken back.
    setup_fen("r3k2r/p2p2P1/8/2P5/8/8/8/R3K2R b KQkq -");
    const Position before = pos;
    play(D7, D5);          // double step
    play(C5, D6);          // en passant
    play(E8, C8);          // castling queen side
    play(G7, H8, BISHOP);  // capture promotion on the rook's corner
    play(A7, A6);
    play(E1, C1);          // castling queen side
    play(D8, D6);          // rook takes the pawn
    EXPECT_EQ(pos.hash_key, board_key());
    // Seven moves were played, so seven are taken back, last one first. The line reaches d8xd6
    // only because castling put the rook on d8 and the en passant capture left a pawn on d6.
    for (int i = 0; i < 7; ++i) unmake_move();
    expect_same(pos, before);
}

}  // namespace
