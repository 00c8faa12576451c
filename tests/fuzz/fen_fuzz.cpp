// tests/fuzz/fen_fuzz.cpp: load_fen on arbitrary bytes. Whatever the text, the
// position it leaves must be sound, and so must every position two plies on:
// each move is made, checked and taken back, and taking it back must restore the
// position exactly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Everything in the Position except the history entries themselves.
struct Snapshot {
    std::array<std::int32_t, 120> board, moved_count;
    std::int32_t side, white_king, black_king, ep, material[2], pieces[2], pawns[2], fifty, history_count, ply;
    std::uint8_t castled[2];
    std::uint64_t key;
};

Snapshot snapshot() {
    return {pos.board, pos.moved_count, pos.side_to_move, pos.white_king_square, pos.black_king_square,
            pos.ep_square, {pos.white_material, pos.black_material}, {pos.white_piece_count, pos.black_piece_count},
            {pos.white_pawn_count, pos.black_pawn_count}, pos.fifty_move_counter, pos.history_count, pos.ply,
            {pos.white_castled, pos.black_castled}, pos.hash_key};
}

// Field by field, every difference or-ed together: the loops compile to vector
// code, where a comparison of whole arrays would call memcmp and pay for the
// sanitizer's check of both of them at every move of the walk.
bool same(const Snapshot& a, const Snapshot& b) {
    std::int32_t differ = 0;
    for (std::size_t i = 0; i < a.board.size(); ++i)
        differ |= (a.board[i] ^ b.board[i]) | (a.moved_count[i] ^ b.moved_count[i]);
    differ |= (a.side ^ b.side) | (a.white_king ^ b.white_king) | (a.black_king ^ b.black_king) | (a.ep ^ b.ep);
    for (int s = 0; s < 2; ++s)
        differ |= (a.material[s] ^ b.material[s]) | (a.pieces[s] ^ b.pieces[s]) | (a.pawns[s] ^ b.pawns[s]) |
                  (a.castled[s] ^ b.castled[s]);
    differ |= (a.fifty ^ b.fifty) | (a.history_count ^ b.history_count) | (a.ply ^ b.ply);
    return differ == 0 && a.key == b.key;
}

// Makes every move of the position to the given depth; positions with many
// pieces can have hundreds of replies, so the walk makes at most this many moves.
constexpr int WALK_MOVES = 2000;
int walked = 0;

void walk(int depth) {
    generate_moves();
    const int begin = ply_start[pos.ply], end = ply_start[pos.ply + 1];
    for (int i = begin; i < end && walked < WALK_MOVES; ++i) {
        const Snapshot before = snapshot();
        make_move(i);
        ++walked;
        if (last_move_legal()) {
            fuzz_check("make_move");
            if (depth > 1) walk(depth - 1);
        }
        unmake_move();
        if (!same(before, snapshot())) {
            std::fprintf(stderr, "unmake_move did not restore the position (move %d)\n", i - begin);
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_start();
    std::vector<char> text(data, data + size);
    text.push_back('\0');  // the text ends at its first NUL, as a C string does
    load_fen(text.data());
    fuzz_check("load_fen");
    walked = 0;
    walk(2);
    fuzz_check("the walk");
    return 0;
}
