// position/notation.cpp: square names, reading typed moves, writing moves.
#include <cctype>
#include <cstdio>

#include "position/position.h"
#include "position/protocol.h"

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

namespace {

// The cell named by an upper-case file letter and a rank digit, else 0 (which
// matches no move).
int cell_of(char file, char rank) {
    if (file < 'A' || file > 'H' || rank < '1' || rank > '8') return 0;
    return (file - 'A' + 1) + 10 * (rank - '0' + 1);
}

// Records after the queen of a promotion: rook 1, bishop 2, knight 3, in the
// order the generator appends them. Spanish and English letters both count.
int promotion_step(char letter) {
    switch (letter) {
        case 'T': case 'R': return 1;
        case 'A': case 'B': return 2;
        case 'C': case 'N': return 3;
        default: return 0;
    }
}

int absolute(int piece) { return piece < 0 ? -piece : piece; }

// The castling named by upper-case text, O-O (1) or O-O-O (2), letter O or
// digit 0; 0 for any other text.
int castling_named(const char* text) {
    const char o = text[0];
    if ((o != 'O' && o != '0') || text[1] != '-' || text[2] != o) return 0;
    if (text[3] == '\0') return 1;
    return text[3] == '-' && text[4] == o && text[5] == '\0' ? 2 : 0;
}

}  // namespace

int parse_move(char* text) {
    int length = 0;
    for (char* c = text; *c; ++c, ++length) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // Chess960 castling comes as O-O and O-O-O, or as the king taking its rook.
    const int castle = chess960 ? castling_named(text) : 0;
    if (length < 4 && castle == 0) return 0;
    const int from = castle ? 0 : cell_of(text[0], text[1]);
    const int to = castle ? 0 : cell_of(text[2], text[3]);

    generate_moves();
    int found = -1;
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i)
        if (castle ? move_stack[i].castle == castle : move_stack[i].from == from && move_stack[i].to == to) {
            found = i;
            break;
        }
    if (found < 0) return 0;
    if (move_stack[found].promotion != 0) {
        const int chosen = found + promotion_step(text[4]);
        if (chosen < ply_start[pos.ply + 1] && move_stack[chosen].from == from && move_stack[chosen].to == to)
            found = chosen;
    }

    // The game may not outgrow the history stack the search line needs.
    if (game_too_long()) {
        if (!xboard_mode) std::printf("\n Partida demasiado larga: no caben más jugadas.\n");
        return 0;
    }

    pos.ply = 0;
    make_move(found);
    const int mover = -pos.side_to_move;
    const int king = mover == WHITE ? pos.white_king_square : pos.black_king_square;
    if (is_attacked(king, pos.side_to_move)) {
        char name[3];
        std::printf(mover == WHITE ? "\nRey blanco en %s en jaque\n" : "\nRey negro en %s en jaque\n",
                    square_name(king, name));
        unmake_move();
        return 0;
    }
    return 1;
}

char* console_move_text(const Move& m, char* buf) {
    // Written a character at a time: the search shows one for every root move
    // it starts, at the console.
    const int code = absolute(pos.board[m.from]);
    const int piece = code <= KING ? code : 0;
    buf[0] = PIECE_LETTERS_ES[piece];
    square_name(m.from, buf + 1);
    buf[3] = m.captured ? 'x' : '-';
    square_name(m.to, buf + 4);
    if (m.promotion >= KNIGHT && m.promotion <= QUEEN) {
        buf[6] = PIECE_LETTERS_ES[m.promotion];
        buf[7] = '\0';
    }
    return buf;
}

char* xboard_move_text(const Move& m, char* buf) {
    char from[3], to[3];
    if (chess960 && m.castle != 0) {  // the protocol's form for Fischer random chess
        std::snprintf(buf, 16, "%s", m.castle == 1 ? "O-O" : "O-O-O");
        return buf;
    }
    std::snprintf(buf, 16, "%s%s", square_name(m.from, from), square_name(m.to, to));
    if (m.promotion >= KNIGHT && m.promotion <= QUEEN) std::snprintf(buf + 4, 12, "%c", PROMOTION_LETTERS[m.promotion]);
    return buf;
}

char* pv_move_text(const ShortMove& m, bool xboard, char* buf) {
    char from[3], to[3];
    const char link = m.capture_flag != 0 ? 'x' : '-';
    square_name(m.from, from);
    square_name(m.to, to);
    const int piece = m.piece_type >= 0 && m.piece_type <= KING ? m.piece_type : 0;
    if (xboard)
        std::snprintf(buf, 16, "%c%s%c%s ", PV_PIECE_LETTERS[piece], from, link, to);
    else
        std::snprintf(buf, 16, "%s%c%s ", from, link, to);
    return buf;
}
