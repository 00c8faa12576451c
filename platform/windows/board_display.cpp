// platform/windows/board_display.cpp: the board in the console's colours, white at
// the bottom. Each square is a block five characters wide and two lines high, the
// piece letter (a Spanish initial) in the middle of its lower line; the letter's
// colour tells white (yellow) from black (light red).
//
// When standard output is no console (a pipe to a GUI or a file), the colour
// calls fail and change nothing, and the texts alone come out.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>
#include <cstdio>

#include "platform/platform.h"
#include "position/position.h"
#include "position/protocol.h"

namespace {

// An attribute byte: background colour in the high four bits, text in the low.
constexpr WORD MARGIN = 0x0A;              // bright green on black: numbers, letters
constexpr WORD LIGHT_SQUARE = 0xBE;        // yellow on light aqua
constexpr WORD DARK_SQUARE = 0x9E;         // yellow on light blue
constexpr WORD LIGHT_BLACK_PIECE = 0xBC;   // light red on light aqua
constexpr WORD DARK_BLACK_PIECE = 0x9C;    // light red on light blue
constexpr WORD LINE_END = 0x00;            // black on black

// The lower line of a block, by absolute piece code (0 empty).
constexpr std::array<const char*, 7> CELL_TEXT = {"     ", "  P  ", "  C  ", "  A  ",
                                                  "  T  ", "  D  ", "  R  "};

// Text already formatted must reach the console before the colour changes, or
// it would be painted in the new colour.
void paint(HANDLE out, WORD attribute) {
    std::fflush(stdout);
    SetConsoleTextAttribute(out, attribute);
}

// SQUARE_COLOR is 0 on light squares, 1 on dark ones.
WORD square_attribute(int cell, bool black_piece) {
    if (SQUARE_COLOR[cell] == 0) return black_piece ? LIGHT_BLACK_PIECE : LIGHT_SQUARE;
    return black_piece ? DARK_BLACK_PIECE : DARK_SQUARE;
}

}  // namespace

void print_board() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    std::printf("\n\n");
    for (int rank = 8; rank >= 1; --rank) {
        paint(out, MARGIN);
        std::printf("   ");
        for (int file = 1; file <= 8; ++file) {
            paint(out, square_attribute(10 * (rank + 1) + file, false));
            std::printf("     ");
        }
        paint(out, LINE_END);
        std::printf("     \n");

        paint(out, MARGIN);
        std::printf(" %d ", rank);
        for (int file = 1; file <= 8; ++file) {
            const int cell = 10 * (rank + 1) + file;
            const int piece = pos.board[cell];
            paint(out, square_attribute(cell, piece < 0));
            std::printf("%s", CELL_TEXT[piece < 0 ? -piece : piece]);
        }
        paint(out, LINE_END);
        std::printf("     \n");
    }
    paint(out, MARGIN);
    std::printf("\n     a    b    c    d    e    f    g    h \n\n");
    if (!xboard_mode) std::printf(pos.side_to_move == WHITE ? " BLANCAS JUEGAN \n\n" : " NEGRAS JUEGAN  \n\n");
}
