// position/notation.cpp: square names, reading typed moves, writing moves.
#include "position/position.h"

char* square_name(int cell, char* buf) {
    if (cell - 21 < 0 || cell - 21 > 77 || pos.board[cell] == OFF_BOARD) {
        buf[0] = buf[1] = '-';
    } else {
        buf[0] = static_cast<char>('a' + cell % 10 - 1);
        buf[1] = static_cast<char>('0' + cell / 10 - 1);
    }
    buf[2] = '\0';
    return buf;
}
int parse_move(char*) { return 0; }
char* console_move_text(const Move&, char* buf) { buf[0] = '\0'; return buf; }
char* xboard_move_text(const Move&, char* buf) { buf[0] = '\0'; return buf; }
char* pv_move_text(const ShortMove&, bool, char* buf) { buf[0] = '\0'; return buf; }
