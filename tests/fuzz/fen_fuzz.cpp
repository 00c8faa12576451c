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

bool same(const Snapshot& a, const Snapshot& b) {
    return a.board == b.board && a.moved_count == b.moved_count && a.side == b.side && a.white_king == b.white_king &&
           a.black_king == b.black_king && a.ep == b.ep && a.material[0] == b.material[0] &&
           a.material[1] == b.material[1] && a.pieces[0] == b.pieces[0] && a.pieces[1] == b.pieces[1] &&
           a.pawns[0] == b.pawns[0] && a.pawns[1] == b.pawns[1] && a.fifty == b.fifty &&
           a.history_count == b.history_count && a.ply == b.ply && a.castled[0] == b.castled[0] &&
           a.castled[1] == b.castled[1] && a.key == b.key;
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
