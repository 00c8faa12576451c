// position/make_move.cpp: playing and taking back one move.
//
// Everything derived from the board is kept incrementally: king squares, the
// en-passant square, the fifty-move counter, the per-cell move counts that
// stand for castling rights, the castled flags, material and counts, the sets
// of men and the key (updated by XOR on make, copied back on unmake).
//
// Most moves take nothing, promote nothing and castle not: both routines do
// the plain part for every move and leave captures, promotions and castling
// to one branch each way.
#include <cassert>
#include <cstring>

#include "position/position.h"

namespace {

std::uint64_t piece_key(int piece, int cell) { return piece_square_key[key_row(piece)][cell]; }

// The castling's squares (castling_squares, position.h): the plain part of
// make_move has put the king on the move's to, and the castling part sets out
// both men from there. Any of the four squares may be another's (a king that
// does not move, a rook standing on the king's destination), so the men leave
// before they arrive.

// Sets out the two men of a castling by c whose move went to to: empties the
// cells they leave, then puts them where they go. The set of men changes by
// the same four cells whether the castling is made or taken back.
void set_out_castling(int c, const CastlingSquares& q, int to, int leave_1, int leave_2, int king_at, int rook_at) {
    pos.board[leave_1] = EMPTY;
    pos.board[leave_2] = EMPTY;
    pos.board[king_at] = c * KING;
    pos.board[rook_at] = c * ROOK;
    (c == WHITE ? pos.white_men : pos.black_men) ^=
        cell_bit(to) ^ cell_bit(q.king_to) ^ cell_bit(q.rook_from) ^ cell_bit(q.rook_to);
    (c == WHITE ? pos.white_king_square : pos.black_king_square) = king_at;
}

// The counts of one side, chosen by its sign.
std::int32_t& material_of(int side) { return side == WHITE ? pos.white_material : pos.black_material; }
std::int32_t& pawn_count_of(int side) { return side == WHITE ? pos.white_pawn_count : pos.black_pawn_count; }
std::int32_t& piece_count_of(int side) { return side == WHITE ? pos.white_piece_count : pos.black_piece_count; }
std::uint8_t& castled_of(int side) { return side == WHITE ? pos.white_castled : pos.black_castled; }

// The man of kind captured of side leaves or comes back: its count and material.
void count_man(int side, int captured, int sign) {
    material_of(side) += sign * MATERIAL_VALUE[captured];
    (captured == PAWN ? pawn_count_of(side) : piece_count_of(side)) += sign;
}

// The capture, promotion or castling part of make_move, once the board and the
// sets of men have the plain move and c has moved. Returns what it changes in
// the key.
[[gnu::noinline]] std::uint64_t make_special(const Move& m, int c) {
    std::uint64_t k = 0;
    if (m.ep_victim > 0) {
        pos.board[m.ep_victim] = EMPTY;
        (c == WHITE ? pos.black_men : pos.white_men) ^= cell_bit(m.ep_victim);
        k ^= piece_key(-c * PAWN, m.ep_victim);
        count_man(-c, PAWN, -1);
    } else if (m.captured != 0) {
        (c == WHITE ? pos.black_men : pos.white_men) ^= cell_bit(m.to);
        k ^= piece_key(-c * m.captured, m.to);
        count_man(-c, m.captured, -1);
        pos.fifty_move_counter = 0;
    }
    if (m.promotion != 0) {
        pos.board[m.to] = c * m.promotion;
        k ^= piece_key(c * PAWN, m.to) ^ piece_key(c * m.promotion, m.to);
        ++piece_count_of(c);
        --pawn_count_of(c);
        material_of(c) += MATERIAL_VALUE[m.promotion] - MATERIAL_VALUE[PAWN];
    } else if (m.castle != 0) {
        const CastlingSquares q = castling_squares(c, m.castle);
        set_out_castling(c, q, m.to, m.to, q.rook_from, q.king_to, q.rook_to);
        castled_of(c) = 1;
        k ^= piece_key(c * KING, m.to) ^ piece_key(c * KING, q.king_to) ^ piece_key(c * ROOK, q.rook_from) ^
             piece_key(c * ROOK, q.rook_to);
    }
    return k;
}

// The capture, promotion or castling part of unmake_move, after the plain part
// has put the moved man back on from (a pawn for a promotion yet to be undone).
[[gnu::noinline]] void unmake_special(const HistoryEntry& e, int c) {
    if (e.ep_victim > 0) {
        pos.board[e.ep_victim] = -c * PAWN;
        (c == WHITE ? pos.black_men : pos.white_men) ^= cell_bit(e.ep_victim);
        count_man(-c, PAWN, 1);
    } else if (e.captured != 0) {
        pos.board[e.to] = -c * e.captured;
        (c == WHITE ? pos.black_men : pos.white_men) ^= cell_bit(e.to);
        count_man(-c, e.captured, 1);
    }
    if (e.promotion != 0) {
        pos.board[e.from] = c * PAWN;
        ++pawn_count_of(c);
        --piece_count_of(c);
        material_of(c) -= MATERIAL_VALUE[e.promotion] - MATERIAL_VALUE[PAWN];
    } else if (e.castle != 0) {
        // The plain part has moved back whatever stood on to; both men are set
        // out afresh on their homes.
        const CastlingSquares q = castling_squares(c, e.castle);
        set_out_castling(c, q, e.to, q.king_to, q.rook_to, e.from, q.rook_from);
        castled_of(c) = 0;
    }
}

// make_move and unmake_move for the side c that moves, one copy per colour so
// that every choice by colour is settled when the code is compiled.
// Nonzero when the move takes, promotes or castles: the bytes captured,
// promotion, castle and ep_victim, read as one word (a capture en passant also
// has captured set).
template <typename Record>
std::uint32_t special_bytes(const Record& r) {
    std::uint32_t bytes;
    std::memcpy(&bytes, &r.captured, sizeof bytes);
    return bytes;
}

template <int c>
void make_side(const Move& m) {
    // Everything read before anything is written: the history entry shares the
    // Position with the fields, and the compiler would read them again.
    const int from = m.from, to = m.to;
    const int piece = pos.board[from];
    const int ep_square = pos.ep_square, fifty = pos.fifty_move_counter, count = pos.history_count;
    const std::uint64_t key = pos.hash_key;
    assert(piece != EMPTY && piece != OFF_BOARD && piece * c > 0);

    // 1. Push what the move cannot reconstruct by itself: the key, the clock,
    //    the en-passant square and the move's own fields.
    HistoryEntry& e = pos.history[count];
    e.key = key;
    e.fifty = fifty;
    std::memcpy(&e.from, &m.from, MOVE_FIELD_BYTES);
    e.prev_ep_square = static_cast<std::int8_t>(ep_square);
    pos.history_count = count + 1;
    ++pos.ply;

    // 2. The old en-passant square goes, the side changes.
    std::uint64_t k = key ^ side_key ^ ep_key[ep_square];
    pos.ep_square = 0;
    pos.side_to_move = -c;

    // 3. The man moves: board, set of men, key, move counts, clock.
    pos.board[from] = EMPTY;
    pos.board[to] = piece;
    (c == WHITE ? pos.white_men : pos.black_men) ^= cell_bit(from) | cell_bit(to);
    k ^= piece_key(piece, from) ^ piece_key(piece, to);
    ++pos.moved_count[from];
    ++pos.moved_count[to];
    pos.fifty_move_counter = fifty + 1;

    // 4. A pawn resets the clock, and a double step leaves an en-passant square
    //    behind whether or not an enemy pawn could use it; a king moves its square.
    if (piece == c * PAWN) {
        pos.fifty_move_counter = 0;
        if (to - from == 20 * c) {
            pos.ep_square = from + 10 * c;
            k ^= ep_key[from + 10 * c];
        }
    } else if (piece == c * KING) {
        (c == WHITE ? pos.white_king_square : pos.black_king_square) = to;
    }

    // 5. What was taken, a promotion, the rook of a castling.
    if (special_bytes(m) != 0) k ^= make_special(m, c);
    pos.hash_key = k;
}

template <int c>
void unmake_side() {
    const HistoryEntry& e = pos.history[--pos.history_count];
    --pos.ply;
    const int from = e.from, to = e.to;
    pos.side_to_move = c;
    pos.ep_square = e.prev_ep_square;
    pos.fifty_move_counter = e.fifty;
    pos.hash_key = e.key;

    const int piece = pos.board[to];
    pos.board[from] = piece;
    pos.board[to] = EMPTY;
    (c == WHITE ? pos.white_men : pos.black_men) ^= cell_bit(from) | cell_bit(to);
    --pos.moved_count[to];
    --pos.moved_count[from];
    if (piece == c * KING) (c == WHITE ? pos.white_king_square : pos.black_king_square) = from;

    if (special_bytes(e) != 0) unmake_special(e, c);
}

}  // namespace

void make_move(int index) {
    assert(index >= 0 && index < MOVE_STACK_SIZE);
    assert(pos.history_count >= 0 && pos.history_count < HISTORY_SIZE);
    if (pos.side_to_move == WHITE)
        make_side<WHITE>(move_stack[index]);
    else
        make_side<BLACK>(move_stack[index]);
}

void unmake_move() {
    assert(pos.history_count > 0);
    // The side that had moved is the one not to move now.
    if (pos.side_to_move == BLACK)
        unmake_side<WHITE>();
    else
        unmake_side<BLACK>();
}
