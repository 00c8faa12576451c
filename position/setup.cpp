// position/setup.cpp: the starting position and positions read from FEN text.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "position/position.h"

namespace {

void fill_square_distance() {
    for (int a = 21; a <= 98; ++a)
        for (int b = 21; b <= 98; ++b) {
            const int files = a % 10 > b % 10 ? a % 10 - b % 10 : b % 10 - a % 10;
            const int ranks = a / 10 > b / 10 ? a / 10 - b / 10 : b / 10 - a / 10;
            square_distance[100 * a + b] = static_cast<std::int8_t>(files > ranks ? files : ranks);
        }
}

void clear_moved_counts(int value) {
    for (int cell = 21; cell <= 98; ++cell) pos.moved_count[cell] = value;
}

// Material sums and counts recounted from the board.
void recount_material() {
    pos.white_material = pos.black_material = 0;
    pos.white_piece_count = pos.black_piece_count = 0;
    pos.white_pawn_count = pos.black_pawn_count = 0;
    for (int cell = 21; cell <= 98; ++cell) {
        const int piece = pos.board[cell];
        if (piece == EMPTY || piece == OFF_BOARD || piece == KING || piece == -KING) continue;
        const int kind = piece > 0 ? piece : -piece;
        const bool white = piece > 0;
        (white ? pos.white_material : pos.black_material) += MATERIAL_VALUE[kind];
        if (kind == PAWN)
            ++(white ? pos.white_pawn_count : pos.black_pawn_count);
        else
            ++(white ? pos.white_piece_count : pos.black_piece_count);
    }
}

// A position the engine can play from: one king of each colour (on the stored
// king squares), at most 16 men and 8 pawns a side, no pawn on the first or last
// rank, and the side that has just moved not left in check.
bool playable_position() {
    int kings[2] = {0, 0}, men[2] = {0, 0}, pawns[2] = {0, 0};
    for (int cell = 21; cell <= 98; ++cell) {
        const int piece = pos.board[cell];
        if (piece == EMPTY || piece == OFF_BOARD) continue;
        const int s = piece > 0 ? 0 : 1;
        const int kind = piece > 0 ? piece : -piece;
        ++men[s];
        if (kind == KING) {
            ++kings[s];
            (s == 0 ? pos.white_king_square : pos.black_king_square) = cell;
        }
        if (kind == PAWN) {
            ++pawns[s];
            if (cell < 31 || cell > 88) return false;
        }
    }
    if (kings[0] != 1 || kings[1] != 1) return false;
    if (men[0] > 16 || men[1] > 16 || pawns[0] > 8 || pawns[1] > 8) return false;
    // The attack test reads the piece counts and looks only where the sets of men
    // put a piece: both must be this board's, not the previous position's.
    recount_material();
    compute_hash_key();
    return in_check(-pos.side_to_move) == 0;
}

// Keeps an en-passant square only when a pawn of the side not to move has just
// passed over it with a double step: the square is empty, on the right rank,
// with that pawn in front of it.
void check_ep_square() {
    const int e = pos.ep_square, c = pos.side_to_move;
    const bool rank_ok = (c == WHITE && e >= A6 && e <= H6) || (c == BLACK && e >= A3 && e <= H3);
    if (!rank_ok || pos.board[e] != EMPTY || pos.board[e - 10 * c] != -c * PAWN) pos.ep_square = 0;
}

// A castling right needs the king and the rook on their home squares.
void grant_castling(int king_cell, int rook_cell, int side) {
    if (pos.board[king_cell] != side * KING || pos.board[rook_cell] != side * ROOK) return;
    pos.moved_count[king_cell] = 0;
    pos.moved_count[rook_cell] = 0;
    (side == WHITE ? pos.white_castled : pos.black_castled) = 0;
}

// The castling cells of standard chess: king e1, rooks h1 and a1 (e8, h8, a8),
// and the minor pieces' home squares.
void standard_castling_cells() {
    pos.castle_king_cell = {E1, E8};
    pos.castle_rook_cell = {{{H1, A1}, {H8, A8}}};
    pos.minor_home_cell = {{{B1, C1, F1, G1}, {B8, C8, F8, G8}}};
}

// What the generator and make_move read besides the homes: per wing, the
// squares that must be empty (from the lowest to the highest of the king's and
// the rook's cells and destinations, but for those two men) and the move's to.
// NO_CELL keeps a moved count of 1, so a wing or a home square there is gone.
void fill_castling_paths() {
    pos.moved_count[NO_CELL] = 1;
    for (int s = 0; s < 2; ++s) {
        const int king = pos.castle_king_cell[s], back = s == 0 ? 20 : 90;
        for (int wing = 0; wing < 2; ++wing) {
            const int rook = pos.castle_rook_cell[s][wing];
            const int king_to = back + (wing == 0 ? 7 : 3), rook_to = back + (wing == 0 ? 6 : 4);
            std::uint64_t squares = 0;
            if (rook != NO_CELL && king != NO_CELL) {
                int low = king, high = king;
                for (const int cell : {rook, king_to, rook_to}) {
                    if (cell < low) low = cell;
                    if (cell > high) high = cell;
                }
                for (int cell = low; cell <= high; ++cell) squares |= cell_bit(cell);
                squares &= ~(cell_bit(king) | cell_bit(rook));
            }
            pos.castle_empty_set[s][wing] = squares;
            pos.castle_move_to[s][wing] = chess960 ? rook : king_to;
        }
    }
}

// A Chess960 castling right from one letter of the castling field: K or Q (k,
// q) the outermost rook on that side of the king, A..H (a..h) the rook on that
// file. King and rook must stand on their first rank, the rook on either side
// of the king; a letter that finds no such pair grants nothing.
void grant_castling_960(char letter) {
    const bool white = std::isupper(static_cast<unsigned char>(letter)) != 0;
    const int side = white ? WHITE : BLACK, s = white ? 0 : 1, back = white ? 20 : 90;
    const int king = white ? pos.white_king_square : pos.black_king_square;
    const char name = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (king / 10 != back / 10) return;
    int rook = NO_CELL;
    if (name == 'K') {
        for (int cell = back + 8; cell > king && rook == NO_CELL; --cell)
            if (pos.board[cell] == side * ROOK) rook = cell;
    } else if (name == 'Q') {
        for (int cell = back + 1; cell < king && rook == NO_CELL; ++cell)
            if (pos.board[cell] == side * ROOK) rook = cell;
    } else if (pos.board[back + name - 'A' + 1] == side * ROOK) {
        rook = back + name - 'A' + 1;
    }
    if (rook == NO_CELL) return;
    pos.moved_count[king] = 0;
    pos.moved_count[rook] = 0;
    (white ? pos.white_castled : pos.black_castled) = 0;
    pos.castle_king_cell[s] = king;
    pos.castle_rook_cell[s][rook > king ? 0 : 1] = rook;
}

bool is_castling_letter_960(char ch) {
    return ch == 'K' || ch == 'Q' || ch == 'k' || ch == 'q' || (ch >= 'A' && ch <= 'H') || (ch >= 'a' && ch <= 'h');
}

// A standard castling right from one letter of the castling field: K or H (k,
// h) the rook on h1 (h8), Q or A (q, a) the rook on a1 (a8), with the king on
// e1 (e8). The file letters are the Chess960 way of writing the same rights,
// which some interfaces use for every game. False for another file: standard
// castling cannot move a rook from there.
bool grant_castling_standard(char letter) {
    const bool white = std::isupper(static_cast<unsigned char>(letter)) != 0;
    const int side = white ? WHITE : BLACK;
    const char name = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (name == 'K' || name == 'H')
        grant_castling(white ? E1 : E8, white ? H1 : H8, side);
    else if (name == 'Q' || name == 'A')
        grant_castling(white ? E1 : E8, white ? A1 : A8, side);
    else
        return false;
    return true;
}

// Steps over the character that ended a field, unless it ended the text.
const char* next_field(const char* p) { return *p ? p + 1 : p; }

}  // namespace

bool game_too_long() { return pos.history_count >= GAME_PLY_LIMIT; }

void setup_start_position() {
    if (square_distance[100 * A1 + H8] == 0) fill_square_distance();  // the table never changes
    pos.board = INITIAL_BOARD;
    pos.white_king_square = E1;
    pos.black_king_square = E8;
    pos.white_castled = pos.black_castled = 0;
    clear_moved_counts(0);
    standard_castling_cells();
    fill_castling_paths();
    pos.history_count = 0;
    pos.fifty_move_counter = 0;
    init_hash_keys();
    pos.ep_square = 0;
    pos.white_material = pos.black_material = 4130;
    pos.white_piece_count = pos.black_piece_count = 7;
    pos.white_pawn_count = pos.black_pawn_count = 8;
    ply_start[0] = 0;
    pos.ply = 0;
    pos.side_to_move = WHITE;
    compute_hash_key();
}

bool setup_read_fen(const char* fen, std::int32_t* fifty_out) {
    const char* p = fen;

    // 1-2. Placement, from a8 rank by rank. A run that would leave the 64
    // squares makes the position illegal; nothing is written outside the board.
    pos.board = EMPTY_BOARD;
    bool placement_ok = true;
    int cursor = A8;
    static constexpr const char* LETTERS = "PNBRQK";
    for (; *p; ++p) {
        const char ch = *p;
        if (ch == '/') {
            cursor -= 18;
        } else if (ch >= '1' && ch <= '8') {
            cursor += ch - '0';
        } else if (const char* at = std::strchr(LETTERS, std::toupper(static_cast<unsigned char>(ch)));
                   at && std::isalpha(static_cast<unsigned char>(ch))) {
            if (cursor < 21 || cursor > 98 || is_border_cell(cursor)) {
                placement_ok = false;
                break;
            }
            const int code = static_cast<int>(at - LETTERS) + 1;
            pos.board[cursor] = std::isupper(static_cast<unsigned char>(ch)) ? code : -code;
            ++cursor;
        } else {
            break;
        }
    }
    while (!placement_ok && *p && *p != ' ') ++p;  // skip the rest of a broken placement
    p = next_field(p);

    // 3. Side to move.
    for (; *p == 'w' || *p == 'b'; ++p) pos.side_to_move = *p == 'w' ? WHITE : BLACK;
    p = next_field(p);

    // 4-5. Castling: everything counts as moved, then each right granted by the
    // field (with king and rook at home) clears its squares again. A field that
    // cannot be read (a letter of no right, a file standard castling has no
    // rook on) makes the text no position: read on, the fields after it would
    // be taken from the wrong place.
    pos.white_castled = pos.black_castled = 1;
    clear_moved_counts(1);
    bool legal = placement_ok && playable_position();
    standard_castling_cells();
    if (chess960) {
        pos.castle_king_cell = {NO_CELL, NO_CELL};
        pos.castle_rook_cell = {{{NO_CELL, NO_CELL}, {NO_CELL, NO_CELL}}};
    }
    for (; *p && !std::isspace(static_cast<unsigned char>(*p)); ++p) {
        if (*p == '-') continue;
        if (!is_castling_letter_960(*p)) {
            legal = false;
        } else if (!legal) {
            continue;
        } else if (chess960) {
            grant_castling_960(*p);
        } else if (!grant_castling_standard(*p)) {
            legal = false;
        }
    }
    fill_castling_paths();
    p = next_field(p);

    // 6. En-passant square: a file letter sets 1..8, a rank digit adds 10 * (rank + 1).
    pos.ep_square = 0;
    for (; *p; ++p) {
        if (*p >= 'a' && *p <= 'h')
            pos.ep_square = *p - 'a' + 1;
        else if (*p >= '1' && *p <= '8')
            pos.ep_square += 10 * (*p - '0' + 1);
        else if (*p != '-')
            break;
    }
    p = next_field(p);
    if (legal) check_ep_square();

    // The half-move clock, when the text has one.
    int fifty = 70;
    if (std::isdigit(static_cast<unsigned char>(*p))) {
        fifty = 0;
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            if (fifty <= 100) fifty = fifty * 10 + (*p - '0');
        if (fifty > 100) fifty = 100;
    }

    // 7. Material from the board.
    recount_material();
    *fifty_out = fifty;
    return legal;
}

void setup_fresh_history(std::int32_t fifty) {
    // Minor pieces on their home squares count as unmoved.
    constexpr int HOMES[][2] = {{B1, KNIGHT}, {G1, KNIGHT}, {C1, BISHOP}, {F1, BISHOP}};
    for (const auto& home : HOMES) {
        if (chess960) break;
        const int white_cell = home[0], black_cell = home[0] + 70, piece = home[1];
        if (pos.board[white_cell] == piece) pos.moved_count[white_cell] = 0;
        if (pos.board[black_cell] == -piece) pos.moved_count[black_cell] = 0;
    }
    // In Chess960 they start wherever the back rank has them: every knight and
    // bishop found there now is at home.
    for (int s = 0; s < 2 && chess960; ++s) {
        const int side = s == 0 ? WHITE : BLACK, back = s == 0 ? 20 : 90;
        int found = 0;
        pos.minor_home_cell[s] = {NO_CELL, NO_CELL, NO_CELL, NO_CELL};
        for (int cell = back + 1; cell <= back + 8; ++cell)
            if ((pos.board[cell] == side * KNIGHT || pos.board[cell] == side * BISHOP) && found < 4) {
                pos.moved_count[cell] = 0;
                pos.minor_home_cell[s][found++] = cell;
            }
    }
    // A fresh game from here.
    ply_start[0] = 0;
    pos.ply = 0;
    pos.fifty_move_counter = fifty;
    pos.history_count = 0;
    compute_hash_key();
}

bool setup_fen_is_chess960(const char* fen) {
    // The castling field, after the placement and the side: a file letter is
    // Chess960's way of naming a rook, whichever rules also read it.
    const char* field = fen;
    for (int skip = 0; skip < 2; ++skip) {
        while (*field && !std::isspace(static_cast<unsigned char>(*field))) ++field;
        field = next_field(field);
    }
    for (; *field && !std::isspace(static_cast<unsigned char>(*field)); ++field)
        if ((*field >= 'A' && *field <= 'H') || (*field >= 'a' && *field <= 'h')) return true;
    const bool saved = chess960;
    std::int32_t fifty = 0;
    unsigned rights[2] = {0, 0};
    for (int rules = 0; rules < 2; ++rules) {
        chess960 = rules == 1;
        setup_read_fen(fen, &fifty);
        for (int bit = 0; bit < 4; ++bit)
            if (castling_right(bit < 2 ? WHITE : BLACK, bit % 2)) rights[rules] |= 1u << bit;
    }
    chess960 = saved;
    return rights[0] != rights[1];
}
