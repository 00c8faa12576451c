// position/take_back.cpp: taking back a game move at the front ends' request.
#include <cassert>

#include "position/position.h"

void unmake_game_move() {
    assert(pos.history_count > 0);
    // The moved piece still stands on the destination, so its colour names the
    // side that made the move, whoever has been given the move since. A Chess960
    // castling's to is the rook's home, which may be empty now: its king started
    // on its own first rank.
    const HistoryEntry& last = pos.history[pos.history_count - 1];
    const int mover = last.castle != 0 ? (last.from < A2 ? WHITE : BLACK) : pos.board[last.to] > 0 ? WHITE : BLACK;
    pos.side_to_move = -mover;  // as make_move left it
    unmake_move();
}
