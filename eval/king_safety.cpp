// eval/king_safety.cpp: development, king shelter and the attack on the king.
//
// The rules are written for White on White's squares; Black reads the same
// squares with the ranks turned (cell_at), its own pawns for White's and the
// white king for the black one.
#include <algorithm>
#include <cstdlib>

#include "eval/eval_terms.h"

namespace {

// By 7 - development count: nothing developed costs 100.
constexpr std::array<std::int32_t, 8> DEVELOPMENT_PENALTY = {0, -5, -20, -35, -50, -65, -80, -100};

// By attack weight 0..25; heavier attacks read the last entry.
constexpr std::array<std::int32_t, 26> KING_ATTACK_VALUE = {
    0,   8,   13,  21,  34,  56,  90,  146, 200, 250, 300, 350, 400,
    450, 500, 550, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600,
};

// The cell on file 1..8 and on the side's own rank 1..8 (rank 1 is e1's rank
// for White and e8's for Black).
int cell_at(int file, int rank, int side) { return 10 * ((side == WHITE ? rank : 9 - rank) + 1) + file; }

bool has_castled(int side) { return (side == WHITE ? pos.white_castled : pos.black_castled) != 0; }

bool file_has_pawn(int file, int side) {
    return side == WHITE ? es.white_rear_pawn[file] != 8 : es.black_rear_pawn[file] != 1;
}

// The three files in front of a castled king and what each pawn on them is
// worth where it stands. The outer file (a or h) scores alike on both wings.
struct Wing {
    std::int32_t inner, middle, outer;              // c, b, a or f, g, h
    std::int32_t inner_home, inner_up, inner_gone;  // own pawn on rank 2, on rank 3, neither
    std::int32_t middle_home, middle_fianchetto, middle_up, middle_gone;
    std::array<std::int32_t, 3> storm_inner, storm_middle, storm_outer;  // enemy pawn on rank 3, 4, 5
};
// clang-format off
constexpr Wing QUEEN_WING = {
    3, 2, 1,                         // files c, b, a
    2, -4, -8,                       // c2, c3, neither
    4, 12, -8, -16,                  // b2, b3 with Bb2 and a2, b3, neither
    {-16, -8, -4}, {-24, -16, -8}, {-24, -16, -8},  // storm: c3 c4 c5, b3 b4 b5, a3 a4 a5
};
constexpr Wing KING_WING = {
    6, 7, 8,                         // files f, g, h
    0, -6, -10,                      // f2, f3, neither
    6, 22, -6, -14,                  // g2, g3 with Bg2 and h2, g3, neither
    {-18, -12, -8}, {-32, -24, -12}, {-32, -24, -12},  // storm: f3 f4 f5, g3 g4 g5, h3 h4 h5
};
// clang-format on

// The first of an enemy pawn on ranks 3, 4, 5 of the file, by storm values.
int storm_on_file(int file, const std::array<std::int32_t, 3>& storm, int side) {
    for (int i = 0; i < 3; ++i)
        if (pos.board[cell_at(file, 3 + i, side)] == -side * PAWN) return storm[i];
    return 0;
}

// The shield on one wing: the own pawns on the three files, enemy pawns come
// close to a king that faces the enemy king, and a storm when the kings have
// castled to opposite wings.
int wing_shelter(const Wing& w, int side, int file_gap, bool both_castled) {
    const int own = side * PAWN, enemy = -own;
    const auto& board = pos.board;
    int sv;
    if (board[cell_at(w.inner, 2, side)] == own)
        sv = w.inner_home;
    else if (board[cell_at(w.inner, 3, side)] == own)
        sv = w.inner_up;
    else
        sv = w.inner_gone;

    bool outer_counts = true;
    if (board[cell_at(w.middle, 2, side)] == own) {
        sv += w.middle_home;
    } else if (board[cell_at(w.middle, 3, side)] == own &&
               board[cell_at(w.middle, 2, side)] == side * BISHOP &&
               board[cell_at(w.outer, 2, side)] == own) {
        sv += w.middle_fianchetto;  // a fianchetto shields as well as the pawns at home
        outer_counts = false;
    } else if (board[cell_at(w.middle, 3, side)] == own) {
        sv += w.middle_up;
    } else {
        sv += w.middle_gone;
    }
    if (outer_counts) {
        if (board[cell_at(w.outer, 2, side)] == own)
            sv += 4;
        else if (board[cell_at(w.outer, 3, side)] == own)
            sv -= 8;
        else
            sv -= 16;
    }

    if (file_gap <= 1) {
        for (const int file : {w.outer, w.middle}) {
            if (board[cell_at(file, 3, side)] == enemy)
                sv -= 8;
            else if (board[cell_at(file, 4, side)] == enemy)
                sv -= 4;
        }
    }
    if (both_castled && file_gap > 2) {
        sv += storm_on_file(w.inner, w.storm_inner, side);
        sv += storm_on_file(w.middle, w.storm_middle, side);
        sv += storm_on_file(w.outer, w.storm_outer, side);
    }
    return sv;
}

}  // namespace

std::int32_t development_term(int side) {
    const int own = side * PAWN;
    std::int32_t v = 0;

    // Centre pawns still at home and blocked in front shut in the bishops.
    for (const int file : {4, 5}) {
        const int home = cell_at(file, 2, side);
        if (pos.board[home] == own && pos.board[cell_at(file, 3, side)] != EMPTY) v -= 20;
    }

    // Development count: castling, and every centre pawn and minor piece gone
    // from its home square.
    int n = 0;
    if (has_castled(side)) {
        v += 20;
        ++n;
    }
    for (const int white_cell : {E2, D2})
        if (pos.moved_count[cell_at(white_cell % 10, white_cell / 10 - 1, side)] > 0) ++n;
    // The minor pieces' homes are the position's: b1, c1, f1, g1 in standard
    // chess, wherever they started in Chess960.
    for (const int home : pos.minor_home_cell[side == WHITE ? 0 : 1])
        if (pos.moved_count[home] > 0) ++n;

    if (pos.board[cell_at(4, 4, side)] == own || pos.board[cell_at(5, 4, side)] == own) v += 10;

    // A pawn down in the opening without a piece for it.
    const int own_pawns = side == WHITE ? pos.white_pawn_count : pos.black_pawn_count;
    const int enemy_pawns = side == WHITE ? pos.black_pawn_count : pos.white_pawn_count;
    if (own_pawns < enemy_pawns && pos.white_piece_count == pos.black_piece_count) v -= 40;

    (side == WHITE ? es.white_development : es.black_development) = n;
    return v + DEVELOPMENT_PENALTY[7 - n];
}

std::int32_t king_shelter_term(int side) {
    const int king = side == WHITE ? pos.white_king_square : pos.black_king_square;
    const int enemy_king = side == WHITE ? pos.black_king_square : pos.white_king_square;
    const int file = FILE_OF[king];
    const int file_gap = std::abs(file - FILE_OF[enemy_king]);
    const bool both_castled = pos.white_castled != 0 && pos.black_castled != 0;

    // The pawn shield: queen side on files a to c, king side on g and h. The
    // black king on the f-file already counts as a king-side king.
    const int last_centre_file = side == WHITE ? 6 : 5;
    std::int32_t sv = 0;
    if (file <= 3)
        sv = wing_shelter(QUEEN_WING, side, file_gap, both_castled);
    else if (file > last_centre_file)
        sv = wing_shelter(KING_WING, side, file_gap, both_castled);

    // Files open to the enemy's rooks, on the king's file and beside it.
    if (!file_has_pawn(file, -side)) sv -= file_has_pawn(file, side) ? 12 : 24;
    for (const int beside : {file - 1, file + 1})
        if (beside >= 1 && beside <= 8 && !file_has_pawn(beside, -side))
            sv -= file_has_pawn(beside, side) ? 8 : 16;

    // A shelter matters as much as the enemy has pieces left to use it.
    return sv * nonpawn(-side) / START_NONPAWN;
}

std::int32_t king_attack_term(int side) {
    std::int32_t& weight = side == WHITE ? es.white_attack_weight : es.black_attack_weight;
    const int attackers = side == WHITE ? es.white_attackers : es.black_attackers;
    if (attackers <= 1) return 0;  // one piece alone makes no attack

    // Own pawns hitting the squares beside the king and in front of it.
    const int king = side == WHITE ? pos.black_king_square : pos.white_king_square, own = side * PAWN;
    int w = weight;
    for (const int t : {king - 1, king + 1, king - 9 * side, king - 10 * side, king - 11 * side}) {
        if (pos.board[t] == OFF_BOARD) continue;
        if (pos.board[t - 9 * side] == own || pos.board[t - 11 * side] == own) ++w;
    }
    weight = w;
    return KING_ATTACK_VALUE[std::min(w, 25)];
}
