// eval/endings.cpp: endings scored by their own rules.
//
// Each recogniser works out its value for the stronger side (the one with more
// material) and returns it from the side to move's view. Ranks are counted from
// the stronger side ("relative"), so one code path serves both colours.
#include "eval/eval_terms.h"

namespace {

// How central the weaker king stands: the mating side wants it low.
// clang-format off
constexpr std::array<std::int32_t, 64> KING_CENTER_DIAGRAM = {
     0,  4,  8, 16, 16,  8,  4,  0,   // 8
     8, 32, 40, 48, 48, 40, 32,  4,   // 7
     8, 40, 56, 64, 64, 56, 40,  8,   // 6
    16, 48, 64, 99, 99, 64, 48, 16,   // 5
    16, 48, 64, 99, 99, 64, 48, 16,   // 4
     8, 40, 56, 64, 64, 56, 40,  8,   // 3
     4, 32, 40, 48, 48, 40, 32,  4,   // 2
     0,  4,  8, 16, 16,  8,  4,  0,   // 1
};  // a   b   c   d   e   f   g   h

// Bishop and knight mate only in a corner of the bishop's colour; these tables
// are low there. They are read as printed for both colours, irregular entries
// (a4, a5, b5, b6 of the light table) included.
constexpr std::array<std::int32_t, 64> BN_MATE_DARK_DIAGRAM = {
    200, 150, 100,  60,  30,  20,  10,   0,   // 8
    150, 200, 150, 100,  60,  30,  20,  10,   // 7
    100, 150, 200, 150, 100,  60,  30,  20,   // 6
     60, 100, 150, 200, 150, 100,  60,  30,   // 5
     30,  60, 100, 150, 200, 150, 100,  60,   // 4
     20,  30,  60, 100, 150, 200, 150, 100,   // 3
     10,  20,  30,  60, 100, 150, 200, 150,   // 2
      0,  10,  20,  30,  60, 100, 150, 200,   // 1
};  // a    b    c    d    e    f    g    h
constexpr std::array<std::int32_t, 64> BN_MATE_LIGHT_DIAGRAM = {
      0,  10,  20,  30,  60, 100, 150, 200,   // 8
     10,  20,  30,  60, 100, 150, 200, 150,   // 7
     20,  60,  60, 100, 150, 200, 150, 100,   // 6
     60,  40, 100, 150, 200, 150, 100,  60,   // 5
     40, 100, 150, 200, 150, 100,  60,  30,   // 4
    100, 150, 200, 150, 100,  60,  30,  20,   // 3
    150, 200, 150, 100,  60,  30,  20,  10,   // 2
    200, 150, 100,  60,  30,  20,  10,   0,   // 1
};  // a    b    c    d    e    f    g    h
// clang-format on
constexpr std::array<std::int32_t, 120> KING_CENTER_VALUE = cells_from_diagram(KING_CENTER_DIAGRAM, WHITE);
constexpr std::array<std::int32_t, 120> BN_MATE_DARK = cells_from_diagram(BN_MATE_DARK_DIAGRAM, WHITE);
constexpr std::array<std::int32_t, 120> BN_MATE_LIGHT = cells_from_diagram(BN_MATE_LIGHT_DIAGRAM, WHITE);

int dist(int a, int b) { return square_distance[100 * a + b]; }

// The first cell (a1 upward) holding piece; 0 when there is none.
int find_piece(int piece) {
    for (int cell = A1; cell <= H8; ++cell)
        if (pos.board[cell] == piece) return cell;
    return 0;
}

int stronger_side() { return pos.white_material > pos.black_material ? WHITE : BLACK; }
int king_of(int side) { return side == WHITE ? pos.white_king_square : pos.black_king_square; }
std::int32_t material_of(int side) { return side == WHITE ? pos.white_material : pos.black_material; }
// Rank of cell counted from side's first rank.
int relative_rank(int cell, int side) { return side == WHITE ? RANK_OF[cell] : 9 - RANK_OF[cell]; }
int queening_square(int pawn_cell, int side) { return side == WHITE ? 90 + FILE_OF[pawn_cell] : 20 + FILE_OF[pawn_cell]; }

// The stronger side's value as seen by the side to move.
std::int32_t for_mover(std::int32_t value, int strong) { return pos.side_to_move == strong ? value : -value; }

// Stores the value for the side to move in the cache and returns it.
std::int32_t stored(std::int32_t value, int strong) {
    const std::int32_t score = for_mover(value, strong);
    eval_cache_store(score);
    return score;
}

}  // namespace

bool bishop_covers(int cell, int side) {
    // A square beyond the edge (the one past a pawn's queening square) is covered by nobody.
    if (cell < 0 || cell >= 120 || pos.board[cell] == OFF_BOARD) return false;
    constexpr int STEPS[4] = {9, 11, -9, -11};
    for (const int step : STEPS) {
        int at = cell + step;
        while (pos.board[at] == EMPTY) at += step;
        if (pos.board[at] == side * BISHOP) return true;
    }
    return false;
}

std::int32_t eval_lone_king() {
    const int strong = stronger_side();
    const int weak_king = king_of(-strong);
    const std::int32_t value = material_of(strong) + 300 - 12 * dist(pos.white_king_square, pos.black_king_square) -
                               KING_CENTER_VALUE[weak_king];
    return stored(value, strong);
}

std::int32_t eval_bishop_knight_mate() {
    const int strong = stronger_side();
    const int bishop = find_piece(strong * BISHOP);
    const auto& table = SQUARE_COLOR[bishop] == 1 ? BN_MATE_DARK : BN_MATE_LIGHT;
    const std::int32_t value =
        650 - 12 * dist(pos.white_king_square, pos.black_king_square) - table[king_of(-strong)];
    return stored(value, strong);
}

std::int32_t eval_piece_vs_piece() {
    const std::int32_t wm = pos.white_material, bm = pos.black_material;
    if (wm == bm) {
        const int mover = pos.side_to_move;
        const std::int32_t score = KING_CENTER_VALUE[king_of(mover)] - KING_CENTER_VALUE[king_of(-mover)];
        eval_cache_store(score);
        return score;
    }
    const int strong = stronger_side();
    const int w = king_of(-strong), s = king_of(strong);
    const std::int32_t strong_material = material_of(strong), weak_material = material_of(-strong);
    const std::int32_t k = -10 * dist(s, w) - KING_CENTER_VALUE[w];
    std::int32_t value;
    if (strong_material == 990 && weak_material == 520) {
        // The lone rook stays near its king against the queen's forks.
        value = 500 + 10 * dist(w, find_piece(-strong * ROOK)) + k;
    } else if (strong_material == 520 && weak_material == 330) {
        // The defender hides in the corner the bishop does not control.
        const int bishop = find_piece(-strong * BISHOP);
        value = 230 - 10 * dist(w, bishop) - (SQUARE_COLOR[w] == SQUARE_COLOR[bishop] ? 50 : 0) + k;
    } else if (strong_material == 520 && weak_material == 320) {
        // A knight cut off from its king is lost.
        value = 250 + 10 * dist(w, find_piece(-strong * KNIGHT)) + k;
    } else {
        value = strong_material - weak_material + k;
    }
    return stored(value, strong);
}

std::int32_t eval_queen_vs_pawn() {
    const int strong = stronger_side();
    const int p = find_piece(-strong * PAWN);
    const int file = FILE_OF[p];
    // A pawn on the seventh on a bishop's or rook's file, with its king near,
    // holds the draw (stalemate tricks).
    const bool drawing_file = file == 1 || file == 3 || file == 6 || file == 8;
    std::int32_t value = 850 - 20 * dist(pos.white_king_square, pos.black_king_square);
    if (relative_rank(p, -strong) == 7 && drawing_file && dist(king_of(-strong), p) < 3) value = 0;
    return stored(value, strong);
}

std::int32_t eval_rook_pawn_vs_rook() {
    const int strong = stronger_side();
    const int p = find_piece(strong * PAWN);
    const int q = queening_square(p, strong);
    const int weak_king_distance = dist(king_of(-strong), q);
    // Won when the stronger king is at least as near the queening square.
    const std::int32_t value =
        dist(king_of(strong), q) <= weak_king_distance ? 20 * relative_rank(p, strong) + 100 + 20 * weak_king_distance : 0;
    return stored(value, strong);
}

std::int32_t eval_bishop_pawn_vs_king() {
    const int strong = stronger_side();
    const int p = find_piece(strong * PAWN);
    const int q = queening_square(p, strong);
    const int bishop = find_piece(strong * BISHOP);
    const bool rook_file = FILE_OF[p] == 1 || FILE_OF[p] == 8;
    // The wrong-coloured bishop: a rook pawn whose corner the bishop cannot cover.
    std::int32_t value = 20 * relative_rank(p, strong) + 400;
    if (rook_file && SQUARE_COLOR[bishop] != SQUARE_COLOR[q] && dist(king_of(-strong), q) <= 1) value = 0;
    return stored(value, strong);
}

std::int32_t eval_bishop_pawn_vs_bishop() {
    const int strong = stronger_side(), weak = -strong;
    const int p = find_piece(strong * PAWN);
    const int q = queening_square(p, strong);
    const int forward = 10 * strong;
    const int own_bishop = find_piece(strong * BISHOP), their_bishop = find_piece(weak * BISHOP);
    const int weak_king = king_of(weak), r = relative_rank(p, strong);

    // The defending king in front of the pawn on a square the bishop cannot attack.
    if (FILE_OF[weak_king] == FILE_OF[p] && relative_rank(weak_king, strong) > r &&
        SQUARE_COLOR[weak_king] != SQUARE_COLOR[own_bishop])
        return stored(0, strong);

    std::int32_t value = 0;
    if (SQUARE_COLOR[own_bishop] == SQUARE_COLOR[their_bishop]) {
        value = 20 * r + 100 + 5 * dist(weak_king, q) - 5 * dist(king_of(strong), q);
        if (bishop_covers(p + forward, weak) || bishop_covers(p + 2 * forward, weak)) value -= 100;
    } else {
        // Opposite bishops: a defending bishop that covers a square on the
        // pawn's way holds the draw.
        for (int s = p + forward; s != q; s += forward) {
            if (bishop_covers(s, weak)) {
                value = r;
                break;
            }
        }
    }
    return stored(value, strong);
}

// King and pawn against king, from the pawn's side: the square rule, the rook
// pawn, then the king's place relative to the pawn. White and Black follow the
// same rules but for the last one, where the king stands just behind a pawn on
// its seventh rank.
std::int32_t eval_king_pawn() {
    const int strong = pos.white_pawn_count == 1 ? WHITE : BLACK;
    const int p = find_piece(strong * PAWN);
    const int q = queening_square(p, strong);
    const int own_king = king_of(strong), enemy_king = king_of(-strong);
    const bool strong_to_move = pos.side_to_move == strong;
    const int r = relative_rank(p, strong);
    const int king_rank = relative_rank(own_king, strong), enemy_rank = relative_rank(enemy_king, strong);
    const int pawn_distance = dist(p, q), enemy_distance = dist(enemy_king, q), own_distance = dist(own_king, q);
    // The enemy king directly in front of the own king, two ranks up: the opposition.
    const bool opposition = enemy_king == own_king + 20 * strong;
    const std::int32_t win = for_mover(400 + 20 * r, strong);

    // 1. The square rule: the pawn outruns the king.
    if (strong_to_move ? pawn_distance < enemy_distance : pawn_distance < enemy_distance - 1) return win;

    // 2. The rook pawn: the defender only needs to reach the corner.
    if (FILE_OF[p] == 1 || FILE_OF[p] == 8) {
        if (strong_to_move ? enemy_distance < own_distance : enemy_distance < own_distance - 1) return 0;
        if (enemy_distance < 3 && enemy_rank > 6) return 0;
        return for_mover(20 * r + 100 + 5 * enemy_distance - 5 * own_distance, strong);
    }

    // 3. Other files: the king in front of its pawn.
    if (king_rank == r + 2) return win;
    if (king_rank == r + 1) {
        if (king_rank == 6) return win;
        if (king_rank <= 5) return opposition && strong_to_move ? 0 : win;
    }
    if (king_rank == r) {
        const int t = enemy_rank - r;
        if (strong_to_move && (t < 2 || t > 4)) return win;
        if (!strong_to_move && (t < 1 || t > 5)) return win;
        if (r == 6 && strong_to_move && !opposition) return win;
        return 0;
    }
    if (r == 7 && king_rank == 6) {
        if (strong == WHITE) return enemy_king != q && strong_to_move ? win : 0;
        // Black's rule only gives up the win when the white king on the
        // queening square does not face the black king.
        if (enemy_king == q && !opposition) return 0;
        return strong_to_move ? win : 0;
    }
    return 0;
}
