// position/see.cpp: static exchange evaluation of a capture.
//
// Both sides take on the target square with their cheapest attacker, in turn,
// and either may stop when going on would lose; the board is only read (the
// capturing piece is lifted for the duration, so pieces behind it count).
#include <algorithm>

#include "position/position.h"
#include "position/rays.h"

namespace {

// An attacker of the target. After it has taken, the cell behind it along
// direction may hide another one: LOOK_NONE, LOOK_DIAGONAL (a bishop or
// queen behind) or LOOK_STRAIGHT (a rook or queen, looked behind in turn).
struct Attacker {
    std::int32_t kind;
    std::int32_t direction;  // from the target towards the attacker, and on past it
    std::int32_t square;
};
constexpr std::int32_t LOOK_NONE = 0, LOOK_DIAGONAL = 1, LOOK_STRAIGHT = 2;

// A colour has 16 men at most, and each man enters its list at most once, so
// 16 records suffice for any position; the lists still refuse a 17th entry
// rather than write past their end on a board that breaks that rule.
constexpr int LIST_SIZE = 16;
struct AttackerList {
    std::array<Attacker, LIST_SIZE> at;
    int count = 0;
    void add(int kind, int direction, int square) {
        if (count < LIST_SIZE) at[count++] = Attacker{kind, direction, square};
    }
};

// The king is taken last: it may only recapture when nothing else can, and
// never counts for more than this.
constexpr std::int32_t KING_CAP = 2001;

int absolute(int piece) { return piece < 0 ? -piece : piece; }

AttackerList& list_of(int piece, AttackerList& white, AttackerList& black) { return piece > 0 ? white : black; }

// The first piece along step from cell, or OFF_BOARD; its square in *where.
int first_along(int cell, int step, int* where) {
    int at = cell + step;
    while (pos.board[at] == EMPTY) at += step;
    *where = at;
    return pos.board[at];
}

// The slider of the given kinds (besides the queen) first met along STEP from
// the target, among occupied, joins its side's list.
template <int STEP>
void slider_along(int to, std::uint64_t occupied, int slider, int look, AttackerList& white,
                  AttackerList& black) {
    const int at = first_man_along<STEP>(to, occupied);
    if (at == 0) return;
    const int piece = pos.board[at];
    const int kind = absolute(piece);
    if (kind == slider || kind == QUEEN) list_of(piece, white, black).add(look, STEP, at);
}

// occupied: the men on the board, the capturing piece lifted.
void collect_attackers(int to, std::uint64_t occupied, AttackerList& white, AttackerList& black) {
    // Pawns, then knights, then sliders along diagonals and lines, then kings.
    if (pos.board[to - 9] == PAWN) white.add(LOOK_NONE, 0, to - 9);
    if (pos.board[to - 11] == PAWN) white.add(LOOK_NONE, 0, to - 11);
    if (pos.board[to + 9] == -PAWN) black.add(LOOK_NONE, 0, to + 9);
    if (pos.board[to + 11] == -PAWN) black.add(LOOK_NONE, 0, to + 11);
    if (KNIGHT_REACH[to] & occupied)
        for (const int step : {-21, -19, -12, -8, 8, 12, 19, 21}) {
            const int piece = pos.board[to + step];
            if (piece == KNIGHT || piece == -KNIGHT)
                list_of(piece, white, black).add(LOOK_NONE, 0, to + step);
        }
    slider_along<9>(to, occupied, BISHOP, LOOK_DIAGONAL, white, black);
    slider_along<-9>(to, occupied, BISHOP, LOOK_DIAGONAL, white, black);
    slider_along<-11>(to, occupied, BISHOP, LOOK_DIAGONAL, white, black);
    slider_along<11>(to, occupied, BISHOP, LOOK_DIAGONAL, white, black);
    slider_along<1>(to, occupied, ROOK, LOOK_STRAIGHT, white, black);
    slider_along<-1>(to, occupied, ROOK, LOOK_STRAIGHT, white, black);
    slider_along<-10>(to, occupied, ROOK, LOOK_STRAIGHT, white, black);
    slider_along<10>(to, occupied, ROOK, LOOK_STRAIGHT, white, black);
    // A king next to the target, unless it is the capturing piece.
    const int white_king = pos.white_king_square, black_king = pos.black_king_square;
    if (cells_touch(to, white_king) && (occupied & cell_bit(white_king))) white.add(LOOK_NONE, 0, white_king);
    if (cells_touch(to, black_king) && (occupied & cell_bit(black_king))) black.add(LOOK_NONE, 0, black_king);
}

// Index of the cheapest attacker (the earliest among equals); its value in *value.
int cheapest(const AttackerList& list, int* value) {
    int best = 0;
    int best_value = std::min(ORDER_VALUE[absolute(pos.board[list.at[0].square])], KING_CAP);
    for (int i = 1; i < list.count; ++i) {
        const int v = std::min(ORDER_VALUE[absolute(pos.board[list.at[i].square])], KING_CAP);
        if (v < best_value) {
            best = i;
            best_value = v;
        }
    }
    *value = best_value;
    return best;
}

// After the attacker has taken, a slider of the same colour behind it joins in.
void look_behind(const Attacker& used, int side, AttackerList& list) {
    if (used.kind == LOOK_NONE) return;
    int at = 0;
    const int piece = first_along(used.square, used.direction, &at);
    if (piece == OFF_BOARD || piece * side <= 0) return;
    const int kind = absolute(piece);
    if (used.kind == LOOK_DIAGONAL && (kind == BISHOP || kind == QUEEN)) list.add(LOOK_NONE, 0, at);
    if (used.kind == LOOK_STRAIGHT && (kind == ROOK || kind == QUEEN)) list.add(LOOK_STRAIGHT, used.direction, at);
}

}  // namespace

int static_exchange(int from, int to) {
    const int mover = pos.side_to_move;
    const int capturer = pos.board[from];
    const int victim_value = ORDER_VALUE[absolute(pos.board[to])];
    pos.board[from] = EMPTY;  // opens the lines through the capturing piece

    AttackerList white, black;
    collect_attackers(to, (pos.white_men | pos.black_men) & ~cell_bit(from), white, black);
    AttackerList& mine = mover == WHITE ? white : black;
    AttackerList& theirs = mover == WHITE ? black : white;
    if (theirs.count == 0) {
        pos.board[from] = capturer;
        return victim_value;
    }

    // gain[d]: what the side making capture d has won if the exchange stops
    // after it. Every man recaptures at most once, so 2 * LIST_SIZE captures
    // follow the first at most; the loop still stops at the end of the array.
    std::array<int, 2 * LIST_SIZE + 1> gain;
    gain[0] = victim_value;
    int on_square = ORDER_VALUE[absolute(capturer)];
    int side = -mover;
    int d = 1;
    for (;;) {
        AttackerList& list = side == mover ? mine : theirs;
        if (list.count == 0 || d >= static_cast<int>(gain.size())) break;
        int value = 0;
        const int chosen = cheapest(list, &value);
        const Attacker used = list.at[chosen];
        look_behind(used, side, list);
        gain[d] = on_square - gain[d - 1];
        list.at[chosen] = list.at[--list.count];  // the last record (a new one found behind) takes its place
        on_square = value;
        side = -side;
        ++d;
    }

    // Each side stops where going on would have cost it.
    for (int i = d - 2; i >= 0; --i) gain[i] = std::min(gain[i], -gain[i + 1]);
    pos.board[from] = capturer;
    return gain[0];
}
