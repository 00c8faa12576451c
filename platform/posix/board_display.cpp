// platform/posix/board_display.cpp: the board as an ASCII grid, white at the bottom.
// Piece letters are the Spanish initials; an asterisk marks a black piece.
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "position/position.h"
#include "position/protocol.h"

void print_board() {
    // The grid is built whole and written at once.
    static constexpr char RULE[] = "   +---+---+---+---+---+---+---+---+\n";
    static constexpr char FILES[] = "     a   b   c   d   e   f   g   h \n\n";
    std::array<char, 1024> grid;
    char* at = grid.data();
    auto put = [&at](const char* text) {
        const std::size_t length = std::strlen(text);
        std::memcpy(at, text, length);
        at += length;
    };
    *at++ = '\n';
    put(RULE);
    for (int rank = 8; rank >= 1; --rank) {
        *at++ = ' ';
        *at++ = static_cast<char>('0' + rank);
        *at++ = ' ';
        for (int file = 1; file <= 8; ++file) {
            const int piece = pos.board[10 * (rank + 1) + file];
            const int kind = piece < 0 ? -piece : piece;
            *at++ = '|';
            *at++ = piece < 0 ? '*' : ' ';
            *at++ = PIECE_LETTERS_ES[kind];
            *at++ = ' ';
        }
        put("|\n");
        put(RULE);
    }
    put(FILES);
    if (!xboard_mode) put(pos.side_to_move == WHITE ? " BLANCAS JUEGAN \n" : " NEGRAS JUEGAN  \n");
    std::fwrite(grid.data(), 1, static_cast<std::size_t>(at - grid.data()), stdout);
}
