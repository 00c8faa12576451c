// position/attack.cpp: is a square attacked, is a king in check, was the last move legal.
//
// The sliders are found through the sets of men: along each ray from the cell,
// the nearest man is the lowest or highest bit of the men on that ray, so no
// square is walked.
#include "position/position.h"
#include "position/rays.h"

namespace {

// The eight directions, rising steps first: along a rising step the cells rise,
// and so do their bits, so the nearest man on a rising ray is its lowest bit and
// on a falling ray its highest.
constexpr std::array<int, 8> DIRECTION_STEPS = {1, 9, 10, 11, -1, -9, -10, -11};
constexpr bool rising(int direction) { return direction < 4; }
constexpr bool diagonal(int direction) { return direction % 2 == 1; }  // 9, 11, -9, -11

// RAYS[direction][cell]: the squares a slider on cell crosses in that direction
// on an empty board, up to the edge.
constexpr std::array<std::array<std::uint64_t, 120>, 8> RAYS = {RAY<1>,  RAY<9>,  RAY<10>,  RAY<11>,
                                                                 RAY<-1>, RAY<-9>, RAY<-10>, RAY<-11>};
static_assert(RAYS[2][E1] == (cell_bit(E2) | cell_bit(E3) | cell_bit(E4) | cell_bit(E5) | cell_bit(E6) |
                              cell_bit(E7) | cell_bit(E8)));
static_assert(RAYS[3][H1] == 0 && RAYS[5][B2] == cell_bit(C1) && RAYS[7][B2] == cell_bit(A1));
static_assert(RAYS[1][H1] == (cell_bit(G2) | cell_bit(F3) | cell_bit(E4) | cell_bit(D5) | cell_bit(C6) |
                              cell_bit(B7) | cell_bit(A8)));

// True when the first man met from cell in direction is side's slider of that
// direction (a bishop on a diagonal, a rook on a rank or file) or a queen.
bool seen_from(int cell, int direction, int side) {
    const std::uint64_t met_set = RAYS[direction][cell] & (pos.white_men | pos.black_men);
    if (met_set == 0) return false;
    const int met = pos.board[rising(direction) ? lowest_cell(met_set) : highest_cell(met_set)];
    return met == side * (diagonal(direction) ? BISHOP : ROOK) || met == side * QUEEN;
}

// Knight, bishop, rook and queen attackers of side on cell. A side with none of
// those pieces is not asked, a ray is looked along only when one of side's men
// stands on it, and only the knight squares side's men stand on are looked at.
bool piece_attacks(int cell, int side) {
    if ((side == WHITE ? pos.white_piece_count : pos.black_piece_count) == 0) return false;
    const std::uint64_t men = men_of(side);
    if (DIAGONAL_LINES[cell] & men)
        for (const int direction : {1, 3, 5, 7})
            if ((RAYS[direction][cell] & men) && seen_from(cell, direction, side)) return true;
    if (STRAIGHT_LINES[cell] & men)
        for (const int direction : {0, 2, 4, 6})
            if ((RAYS[direction][cell] & men) && seen_from(cell, direction, side)) return true;
    for (std::uint64_t knights = KNIGHT_REACH[cell] & men; knights != 0; knights &= knights - 1)
        if (pos.board[lowest_cell(knights)] == side * KNIGHT) return true;
    return false;
}

// The direction that leads from one cell towards another when their difference
// is a multiple of a rank, file or diagonal step, at index difference + 98, else
// -1. A few such differences join cells on no common line (a1 and h3 differ by
// 3 * 9): the ray from the first cell then ends at the edge before the other.
// Differences down to -98 have an entry, so cell 0 (a null move's) may be asked.
constexpr std::array<std::int8_t, 197> make_direction_by_difference() {
    std::array<std::int8_t, 197> directions{};
    for (auto& direction : directions) direction = -1;
    for (int direction = 0; direction < 8; ++direction)
        for (int n = 1; n <= 7; ++n)
            directions[n * DIRECTION_STEPS[direction] + 98] = static_cast<std::int8_t>(direction);
    return directions;
}
constexpr std::array<std::int8_t, 197> DIRECTION_BY_DIFFERENCE = make_direction_by_difference();
constexpr int direction_between(int a, int b) { return DIRECTION_BY_DIFFERENCE[b - a + 98]; }
static_assert(DIRECTION_STEPS[direction_between(E1, E4)] == 10 && DIRECTION_STEPS[direction_between(H1, A8)] == 9);
static_assert(DIRECTION_STEPS[direction_between(H1, A1)] == -1 && direction_between(E1, D3) == -1);

// A white pawn attacks from cell - 9 and cell - 11, a black one from + 9 and + 11.
bool pawn_attacks(int cell, int side) {
    return pos.board[cell - 9 * side] == side * PAWN || pos.board[cell - 11 * side] == side * PAWN;
}

}  // namespace

int is_attacked(int cell, int side) {
    if (pawn_attacks(cell, side) || piece_attacks(cell, side)) return 1;
    // The enemy king by its stored square: every square next to it counts as attacked.
    const int king = side == WHITE ? pos.white_king_square : pos.black_king_square;
    return cells_touch(king, cell) ? 1 : 0;
}

int in_check(int side) {
    return side == WHITE ? is_attacked(pos.white_king_square, BLACK) : is_attacked(pos.black_king_square, WHITE);
}

int last_move_legal() {
    const int c = pos.side_to_move;
    const int king = c == WHITE ? pos.black_king_square : pos.white_king_square;
    if (pawn_attacks(king, c) || piece_attacks(king, c)) return 0;
    return cells_touch(pos.white_king_square, pos.black_king_square) ? 0 : 1;
}

int last_move_legal(int mover_was_in_check) {
    const HistoryEntry& e = pos.history[pos.history_count - 1];
    const int c = pos.side_to_move;
    const int king = c == WHITE ? pos.black_king_square : pos.white_king_square;
    // A king move or a capture en passant is looked at in full. (After a null
    // move the side that passed was not in check, so its king is safe on every
    // line: the ray test below finds nothing. A Chess960 castling, whose to is
    // the rook's cell, was tested when it was generated; the line from the king
    // through the square it left meets its own rook or the edge.)
    if ((mover_was_in_check | e.ep_victim) != 0 || e.to == king) return last_move_legal();
    // The man left from; only a slider of c behind it, on the line from the
    // king, can now see the king, and none can when no man of c is on that ray.
    const int direction = direction_between(king, e.from);
    if (direction < 0 || (RAYS[direction][king] & men_of(c)) == 0) return 1;
    return seen_from(king, direction, c) ? 0 : 1;
}
