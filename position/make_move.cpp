// position/make_move.cpp: playing and taking back one move.
//
// Everything derived from the board is kept incrementally: king squares, the
// en-passant square, the fifty-move counter, the per-cell move counts that
// stand for castling rights, the castled flags, material and counts, and the
// key (updated by XOR on make, copied back on unmake).
#include <cassert>

#include "position/position.h"

namespace {

std::uint64_t piece_key(int piece, int cell) { return piece_square_key[key_row(piece)][cell]; }

// The rook of a castling: king side from the corner next to the king's
// destination to the cell the king passed over, queen side from the far corner.
int castling_rook_from(int king_to, int castle) { return castle == 1 ? king_to + 1 : king_to - 2; }
int castling_rook_to(int king_to, int castle) { return castle == 1 ? king_to - 1 : king_to + 1; }

}  // namespace

void make_move(int index) {
    assert(index >= 0 && index < MOVE_STACK_SIZE);
    assert(pos.history_count >= 0 && pos.history_count < HISTORY_SIZE);
    const Move& m = move_stack[index];
    const int c = pos.side_to_move;
    const int piece = pos.board[m.from];
    std::uint64_t k = pos.hash_key;
    std::uint64_t& own = c == WHITE ? pos.white_men : pos.black_men;
    std::uint64_t& enemy = c == WHITE ? pos.black_men : pos.white_men;
    assert(piece != EMPTY && piece != OFF_BOARD && piece * c > 0);

    // 1-2. Push what the move cannot reconstruct by itself.
    ++pos.ply;
    pos.history[pos.history_count++] =
        HistoryEntry{k, pos.fifty_move_counter, m.from, m.to, m.ep_victim, static_cast<std::int8_t>(pos.ep_square), m.captured,
                     m.promotion, m.castle};

    // 3. The old en-passant square goes.
    if (pos.ep_square != 0) k ^= ep_key[pos.ep_square];
    pos.ep_square = 0;

    // 4. Move counts and the fifty-move counter.
    ++pos.moved_count[m.from];
    ++pos.moved_count[m.to];
    pos.fifty_move_counter = (piece == c * PAWN || m.captured != 0) ? 0 : pos.fifty_move_counter + 1;

    // 5-6. Lift the piece; a double step leaves an en-passant square behind,
    // whether or not an enemy pawn could use it.
    k ^= piece_key(piece, m.from);
    if (piece == c * PAWN && m.to - m.from == 20 * c) {
        pos.ep_square = m.from + 10 * c;
        k ^= ep_key[pos.ep_square];
    }

    // 7. The capture, on the opponent's side.
    if (m.ep_victim > 0) {
        pos.board[m.ep_victim] = EMPTY;
        enemy ^= cell_bit(m.ep_victim);
        k ^= piece_key(-c * PAWN, m.ep_victim);
        (c == WHITE ? pos.black_material : pos.white_material) -= MATERIAL_VALUE[PAWN];
        --(c == WHITE ? pos.black_pawn_count : pos.white_pawn_count);
    } else if (m.captured != 0) {
        k ^= piece_key(-c * m.captured, m.to);
        enemy ^= cell_bit(m.to);
        (c == WHITE ? pos.black_material : pos.white_material) -= MATERIAL_VALUE[m.captured];
        if (m.captured == PAWN)
            --(c == WHITE ? pos.black_pawn_count : pos.white_pawn_count);
        else
            --(c == WHITE ? pos.black_piece_count : pos.white_piece_count);
    }

    // 8. The piece lands.
    pos.board[m.to] = piece;
    pos.board[m.from] = EMPTY;
    own ^= cell_bit(m.from) | cell_bit(m.to);

    // 9. A promotion changes the piece; a castling brings the rook along.
    if (m.promotion != 0) {
        pos.board[m.to] = c * m.promotion;
        ++(c == WHITE ? pos.white_piece_count : pos.black_piece_count);
        --(c == WHITE ? pos.white_pawn_count : pos.black_pawn_count);
        (c == WHITE ? pos.white_material : pos.black_material) += MATERIAL_VALUE[m.promotion] - MATERIAL_VALUE[PAWN];
    } else if (m.castle != 0) {
        const int rook_from = castling_rook_from(m.to, m.castle), rook_to = castling_rook_to(m.to, m.castle);
        pos.board[rook_from] = EMPTY;
        pos.board[rook_to] = c * ROOK;
        own ^= cell_bit(rook_from) | cell_bit(rook_to);
        (c == WHITE ? pos.white_castled : pos.black_castled) = 1;
        k ^= piece_key(c * ROOK, rook_from) ^ piece_key(c * ROOK, rook_to);
    }

    // 10-11. The piece now on m.to, the king square, the side.
    k ^= piece_key(pos.board[m.to], m.to);
    if (pos.board[m.to] == c * KING) (c == WHITE ? pos.white_king_square : pos.black_king_square) = m.to;
    pos.side_to_move = -c;
    k ^= side_key;
    pos.hash_key = k;
}

void unmake_move() {
    assert(pos.history_count > 0);
    const HistoryEntry& e = pos.history[--pos.history_count];
    --pos.ply;
    pos.ep_square = e.prev_ep_square;
    pos.fifty_move_counter = e.fifty;
    pos.hash_key = e.key;

    pos.board[e.from] = pos.board[e.to];
    pos.board[e.to] = EMPTY;
    pos.side_to_move = -pos.side_to_move;
    const int c = pos.side_to_move;  // the side that had moved
    std::uint64_t& own = c == WHITE ? pos.white_men : pos.black_men;
    std::uint64_t& enemy = c == WHITE ? pos.black_men : pos.white_men;
    own ^= cell_bit(e.from) | cell_bit(e.to);

    // The captured piece comes back, en passant behind the destination.
    if (e.ep_victim > 0 && e.captured == PAWN) {
        pos.board[e.ep_victim] = -c * PAWN;
        enemy ^= cell_bit(e.ep_victim);
        ++(c == WHITE ? pos.black_pawn_count : pos.white_pawn_count);
        (c == WHITE ? pos.black_material : pos.white_material) += MATERIAL_VALUE[PAWN];
    } else if (e.captured != 0) {
        pos.board[e.to] = -c * e.captured;
        enemy ^= cell_bit(e.to);
        if (e.captured == PAWN)
            ++(c == WHITE ? pos.black_pawn_count : pos.white_pawn_count);
        else
            ++(c == WHITE ? pos.black_piece_count : pos.white_piece_count);
        (c == WHITE ? pos.black_material : pos.white_material) += MATERIAL_VALUE[e.captured];
    }

    --pos.moved_count[e.to];
    --pos.moved_count[e.from];

    if (e.castle != 0) {
        pos.board[castling_rook_from(e.to, e.castle)] = c * ROOK;
        pos.board[castling_rook_to(e.to, e.castle)] = EMPTY;
        own ^= cell_bit(castling_rook_from(e.to, e.castle)) | cell_bit(castling_rook_to(e.to, e.castle));
        (c == WHITE ? pos.white_castled : pos.black_castled) = 0;
    }

    if (e.promotion != 0) {
        pos.board[e.from] = c * PAWN;
        ++(c == WHITE ? pos.white_pawn_count : pos.black_pawn_count);
        --(c == WHITE ? pos.white_piece_count : pos.black_piece_count);
        (c == WHITE ? pos.white_material : pos.black_material) -= MATERIAL_VALUE[e.promotion] - MATERIAL_VALUE[PAWN];
    } else if (pos.board[e.from] == c * KING) {
        (c == WHITE ? pos.white_king_square : pos.black_king_square) = e.from;
    }
}
