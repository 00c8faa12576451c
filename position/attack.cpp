// position/attack.cpp: is a square attacked, is a king in check, was the last move legal.
//
// Plain ray walks over the board; the border stops every walk because a border
// cell is not EMPTY, so no bounds test is needed.
#include "position/position.h"

namespace {

constexpr std::array<int, 4> DIAGONAL_STEPS = {9, -9, 11, -11};
constexpr std::array<int, 4> STRAIGHT_STEPS = {1, -1, 10, -10};

// True when the first piece met along one of the steps is side's slider or queen.
bool seen_along(int cell, int side, const std::array<int, 4>& steps, int slider) {
    for (const int step : steps) {
        int at = cell + step;
        while (pos.board[at] == EMPTY) at += step;
        const int met = pos.board[at];
        if (met == side * slider || met == side * QUEEN) return true;
    }
    return false;
}

// Knight, bishop, rook and queen attackers of side on cell. A side with none of
// those pieces is not asked, and a group of lines or the knight squares are
// walked only when one of side's men stands on them.
bool piece_attacks(int cell, int side, const std::array<int, 8>& knight_steps) {
    if ((side == WHITE ? pos.white_piece_count : pos.black_piece_count) == 0) return false;
    const std::uint64_t men = men_of(side);
    if ((DIAGONAL_LINES[cell] & men) && seen_along(cell, side, DIAGONAL_STEPS, BISHOP)) return true;
    if ((STRAIGHT_LINES[cell] & men) && seen_along(cell, side, STRAIGHT_STEPS, ROOK)) return true;
    if (KNIGHT_REACH[cell] & men)
        for (const int step : knight_steps)
            if (pos.board[cell + step] == side * KNIGHT) return true;
    return false;
}

// The step that leads from one cell towards another when their difference is a
// multiple of a rank, file or diagonal step, at index difference + 77, else 0.
// A few such differences join cells on no common line (a1 and h3 differ by
// 3 * 9): the walk along the step then meets the border before the other cell.
constexpr std::array<std::int8_t, 155> make_line_step_by_difference() {
    std::array<std::int8_t, 155> steps{};
    for (const int step : {1, -1, 9, -9, 10, -10, 11, -11})
        for (int n = 1; n <= 7; ++n) steps[n * step + 77] = static_cast<std::int8_t>(step);
    return steps;
}
constexpr std::array<std::int8_t, 155> LINE_STEP_BY_DIFFERENCE = make_line_step_by_difference();
static_assert(LINE_STEP_BY_DIFFERENCE[E4 - E1 + 77] == 10 && LINE_STEP_BY_DIFFERENCE[A8 - H1 + 77] == 9);
static_assert(LINE_STEP_BY_DIFFERENCE[D3 - E1 + 77] == 0 && LINE_STEP_BY_DIFFERENCE[H1 - A1 + 77] == 1);

// A white pawn attacks from cell - 9 and cell - 11, a black one from + 9 and + 11.
bool pawn_attacks(int cell, int side) {
    return pos.board[cell - 9 * side] == side * PAWN || pos.board[cell - 11 * side] == side * PAWN;
}

}  // namespace

int is_attacked(int cell, int side) {
    static constexpr std::array<int, 8> KNIGHT_STEPS = {8, -8, 12, -12, 19, -19, 21, -21};
    if (pawn_attacks(cell, side) || piece_attacks(cell, side, KNIGHT_STEPS)) return 1;
    // The enemy king by its stored square: every square next to it counts as attacked.
    const int king = side == WHITE ? pos.white_king_square : pos.black_king_square;
    return cells_touch(king, cell) ? 1 : 0;
}

int in_check(int side) {
    return side == WHITE ? is_attacked(pos.white_king_square, BLACK) : is_attacked(pos.black_king_square, WHITE);
}

int last_move_legal() {
    static constexpr std::array<int, 8> KNIGHT_STEPS = {-21, -19, -12, -8, 8, 12, 19, 21};
    const int c = pos.side_to_move;
    const int king = c == WHITE ? pos.black_king_square : pos.white_king_square;
    if (pawn_attacks(king, c) || piece_attacks(king, c, KNIGHT_STEPS)) return 0;
    return cells_touch(pos.white_king_square, pos.black_king_square) ? 0 : 1;
}

int last_move_legal(int mover_was_in_check) {
    const HistoryEntry& e = pos.history[pos.history_count - 1];
    const int c = pos.side_to_move;
    const int king = c == WHITE ? pos.black_king_square : pos.white_king_square;
    if (mover_was_in_check || e.to == king || e.ep_victim != 0 || e.from == 0) return last_move_legal();
    // The man left from; only a slider of c behind it, on the line from the king, can now see the king.
    const int step = LINE_STEP_BY_DIFFERENCE[e.from - king + 77];
    if (step == 0) return 1;
    int at = king + step;
    while (pos.board[at] == EMPTY) at += step;
    const int met = pos.board[at];
    const int slider = (step == 9 || step == -9 || step == 11 || step == -11) ? BISHOP : ROOK;
    return met == c * slider || met == c * QUEEN ? 0 : 1;
}
