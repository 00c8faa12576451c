// platform/posix/board_display.cpp: the board as an ASCII grid, white at the bottom.
// Piece letters are the Spanish initials; an asterisk marks a black piece.
#include <cstdio>

#include "platform/platform.h"
#include "position/position.h"
#include "position/protocol.h"

void print_board() {
    static constexpr const char* RULE = "   +---+---+---+---+---+---+---+---+\n";
    std::printf("\n%s", RULE);
    for (int rank = 8; rank >= 1; --rank) {
        std::printf(" %d ", rank);
        for (int file = 1; file <= 8; ++file) {
            const int piece = pos.board[10 * (rank + 1) + file];
            const int kind = piece < 0 ? -piece : piece;
            std::printf(piece < 0 ? "|*%c " : "| %c ", PIECE_LETTERS_ES[kind]);
        }
        std::printf("|\n%s", RULE);
    }
    std::printf("     a   b   c   d   e   f   g   h \n\n");
    if (!xboard_mode) std::printf(pos.side_to_move == WHITE ? " BLANCAS JUEGAN \n" : " NEGRAS JUEGAN  \n");
}
