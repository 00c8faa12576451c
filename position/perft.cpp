// position/perft.cpp: the leaf count of the legal move tree, the standard check
// of move generation and make/unmake against published figures.
#include "position/position.h"

[[gnu::flatten]] std::uint64_t perft(int depth) {
    if (depth <= 0) return 1;
    generate_moves();
    const int begin = ply_start[pos.ply], end = ply_start[pos.ply + 1];
    const int checked = in_check(pos.side_to_move);
    std::uint64_t nodes = 0;
    for (int i = begin; i < end; ++i) {
        make_move(i);
        if (depth == 1)
            nodes += last_move_legal(checked);
        else if (last_move_legal(checked))
            nodes += perft(depth - 1);
        unmake_move();
    }
    return nodes;
}

bool has_legal_move() {
    generate_moves();
    const int begin = ply_start[pos.ply], end = ply_start[pos.ply + 1];
    for (int i = begin; i < end; ++i) {
        make_move(i);
        const bool legal = last_move_legal();
        unmake_move();
        if (legal) return true;
    }
    return false;
}
