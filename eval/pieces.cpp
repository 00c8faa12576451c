// eval/pieces.cpp: knights, bishops, rooks, queens and kings where they stand.
//
// Every term is written once, for the side it is given: ranks are read
// relative to that side (its own first rank is 1), its pawns are side * PAWN,
// and the enemy king is the other side's. The square tables are printed for
// White and reach Black turned top to bottom through cells_from_diagram, except
// the few tables both colours read as printed (see eval_terms.h).
#include <algorithm>

#include "eval/eval_terms.h"
#include "platform/platform.h"

namespace {

// ---------------------------------------------------------------------------
// Tables, as printed on a diagram: rank 8 first, file a on the left.
// ---------------------------------------------------------------------------
// clang-format off
constexpr std::array<std::int32_t, 64> KNIGHT_PST = {
    -140, -40, -20, -20, -20, -20, -40, -140,   // 8
     -40, -20,   0,   5,   5,   0, -20,  -40,   // 7
     -15,   0,   5,  10,  10,   5,   0,  -15,   // 6
     -15,  -5,  10,  15,  15,  10,  -5,  -15,   // 5
     -10,  -5,  10,  15,  15,  10,  -5,  -10,   // 4
     -10,  -5,   5,   5,   5,   5,  -5,  -10,   // 3
     -20,  -5,  -5,  -5,  -5,  -5,  -5,  -20,   // 2
     -40, -20, -10, -10, -10, -10, -20,  -40,   // 1
};  //   a    b    c    d    e    f    g     h

constexpr std::array<std::int32_t, 64> BISHOP_PST_WHITE = {
    -15, -10, -10, -10, -10, -10, -10, -15,   // 8
    -10, -10,  -5,  -5,  -5,  -5, -10, -10,   // 7
    -10,  -5,   5,   0,   0,   5,  -5, -10,   // 6
    -10,  -2,   0,  10,  10,   0,  -2, -10,   // 5
    -10,  -2,   0,  10,  10,   0,  -2, -15,   // 4
    -10,  -5,   5,   0,   0,   5,  -5, -10,   // 3
     -5,  10,  -5,  -5,  -5,  -5,  10,  -5,   // 2
    -10, -10, -10, -10, -10, -10, -10, -10,   // 1
};  //  a    b    c    d    e    f    g    h

// Black's own bishop table, read as printed: not the white one turned over
// (h5 holds -10 here where the turned white table would give -15).
constexpr std::array<std::int32_t, 64> BISHOP_PST_BLACK = {
    -10, -10, -10, -10, -10, -10, -10, -10,   // 8
     -5,  10,  -5,  -5,  -5,  -5,  10,  -5,   // 7
    -10,  -5,   5,   0,   0,   5,  -5, -10,   // 6
    -10,  -2,   0,  10,  10,   0,  -2, -10,   // 5
    -10,  -2,   0,  10,  10,   0,  -2, -10,   // 4
    -10,  -5,   5,   0,   0,   5,  -5, -10,   // 3
    -10, -10,  -5,  -5,  -5,  -5, -10, -10,   // 2
    -15, -10, -10, -10, -10, -10, -10, -15,   // 1
};  //  a    b    c    d    e    f    g    h

// Both colours, every rank alike.
constexpr std::array<std::int32_t, 8> ROOK_PST_BY_FILE = {-5, -2, 0, 4, 4, 0, -2, -5};
//                                                        a   b  c  d  e  f   g   h

// Both colours.
constexpr std::array<std::int32_t, 64> QUEEN_PST_MG = {
    -5, -5, -5, -5, -5, -5, -5, -5,   // 8
    -5,  0,  0,  0,  0,  0,  0, -5,   // 7
    -5,  0,  0,  0,  0,  0,  0, -5,   // 6
    -5,  0,  0,  0,  0,  0,  0, -5,   // 5
    -5,  0,  0,  0,  0,  0,  0, -5,   // 4
    -5,  0,  0,  0,  0,  0,  0, -5,   // 3
    -5,  0,  0,  0,  0,  0,  0, -5,   // 2
    -5, -5, -5, -5, -5, -5, -5, -5,   // 1
};  // a   b   c   d   e   f   g   h

// Both colours, read as printed by Black too (ranks 3 and 6 differ).
constexpr std::array<std::int32_t, 64> QUEEN_PST_EG = {
    -30, -20, -10,  -8,  -8, -10, -20, -30,   // 8
    -20,  -8,  -4,   0,   0,  -4,  -8, -20,   // 7
    -10,   0,   0,   0,   0,   0,   0, -10,   // 6
     -8,   0,   0,   0,   0,   0,   0,  -8,   // 5
     -8,   0,   0,   0,   0,   0,   0,  -8,   // 4
    -10,  -4,   0,   4,   4,   0,  -4, -10,   // 3
    -20,  -8,  -4,   0,   0,  -4,  -8, -20,   // 2
    -30, -20, -10,  -8,  -8, -10, -20, -30,   // 1
};  //  a    b    c    d    e    f    g    h

constexpr std::array<std::int32_t, 64> KING_PST_MG = {
    -80, -80, -80, -80, -80, -80, -80, -80,   // 8
    -80, -80, -80, -80, -80, -80, -80, -80,   // 7
    -80, -80, -80, -80, -80, -80, -80, -80,   // 6
    -30, -20, -40, -60, -60, -40, -20, -30,   // 5
    -10,  -5, -20, -40, -40, -20,  -5, -10,   // 4
     10,  10,   0, -20, -20,   0,  10,  10,   // 3
     10,  20,   0,   0,   0,   0,  20,  10,   // 2
     30,  40,   0,   0,  10,   0,  50,  40,   // 1
};  //  a    b    c    d    e    f    g    h

// Both colours (symmetric).
constexpr std::array<std::int32_t, 64> KING_PST_EG = {
    -30, -20, -10,  -5,  -5, -10, -20, -30,   // 8
    -20, -10,   0,  10,  10,   0, -10, -20,   // 7
    -10,   0,  10,  20,  20,  10,   0, -10,   // 6
      0,  10,  20,  30,  30,  20,  10,   0,   // 5
      0,  10,  20,  30,  30,  20,  10,   0,   // 4
    -10,   0,  10,  20,  20,  10,   0, -10,   // 3
    -20, -10,   0,  10,  10,   0, -10, -20,   // 2
    -30, -20, -10,  -5,  -5, -10, -20, -30,   // 1
};  //  a    b    c    d    e    f    g    h

// Squares where a knight may stand as an outpost.
constexpr std::array<std::int32_t, 64> KNIGHT_OUTPOST = {
    0, 0,  0,  0,  0,  0, 0, 0,   // 8
    0, 0,  0,  0,  0,  0, 0, 0,   // 7
    0, 0, 10, 16, 16, 10, 0, 0,   // 6
    0, 0,  8, 16, 16,  8, 0, 0,   // 5
    0, 0,  8, 10, 10,  8, 0, 0,   // 4
    0, 0,  0,  0,  0,  0, 0, 0,   // 3
    0, 0,  0,  0,  0,  0, 0, 0,   // 2
    0, 0,  0,  0,  0,  0, 0, 0,   // 1
};  // a  b   c   d   e   f  g  h
// clang-format on

// Mobility, by the number of empty squares a piece reaches.
constexpr std::array<std::int32_t, 9> KNIGHT_MOBILITY = {-10, -5, 0, 4, 8, 10, 12, 14, 16};
constexpr std::array<std::int32_t, 16> BISHOP_MOBILITY = {-10, -5, -2, 0,  2,  4,  8,  10,
                                                          12,  14, 16, 18, 20, 22, 24, 26};
constexpr std::array<std::int32_t, 16> ROOK_MOBILITY_MG = {-10, -6, -4, 0,  2,  4,  8,  10,
                                                           12,  14, 16, 18, 20, 22, 24, 26};
constexpr std::array<std::int32_t, 16> ROOK_MOBILITY_EG = {-20, -10, -4, 0,  4,  8,  12, 16,
                                                           20,  24,  28, 32, 36, 40, 44, 48};
constexpr std::array<std::int32_t, 32> QUEEN_MOBILITY_MG = {-10, -8, -6, -4, -2, 0,  2,  4,  6,  8,  10,
                                                            12,  13, 14, 15, 16, 16, 16, 16, 16, 16, 16,
                                                            16,  16, 16, 16, 16, 16, 16, 16, 16, 16};
constexpr std::array<std::int32_t, 32> QUEEN_MOBILITY_EG = {-20, -15, -10, -5, 0,  5,  10, 15, 19, 23, 27,
                                                            29,  30,  30,  30, 30, 30, 30, 30, 30, 30, 30,
                                                            30,  30,  30,  30, 30, 30, 30, 30, 30, 30};

// Closeness to the enemy king, by king distance 0..7.
constexpr std::array<std::int32_t, 8> TROPISM = {0, 5, 15, 10, 5, 0, 0, 0};  // minors and rooks
constexpr std::array<std::int32_t, 8> QUEEN_TROPISM = {0, 0, 20, 20, 15, 5, 0, 0};

// ---------------------------------------------------------------------------
// The same tables by cell, index 0 for White and 1 for Black.
// ---------------------------------------------------------------------------
using CellTable = std::array<std::int32_t, 120>;
using SideTables = std::array<CellTable, 2>;

constexpr SideTables turned_for_black(const std::array<std::int32_t, 64>& diagram) {
    return {cells_from_diagram(diagram, WHITE), cells_from_diagram(diagram, BLACK)};
}
constexpr SideTables as_printed_for_both(const std::array<std::int32_t, 64>& diagram) {
    return {cells_from_diagram(diagram, WHITE), cells_from_diagram(diagram, WHITE)};
}

constexpr SideTables KNIGHT_PST_CELLS = turned_for_black(KNIGHT_PST);
constexpr SideTables BISHOP_PST_CELLS = {cells_from_diagram(BISHOP_PST_WHITE, WHITE),
                                         cells_from_diagram(BISHOP_PST_BLACK, WHITE)};
constexpr SideTables QUEEN_PST_MG_CELLS = as_printed_for_both(QUEEN_PST_MG);
constexpr SideTables QUEEN_PST_EG_CELLS = as_printed_for_both(QUEEN_PST_EG);
constexpr SideTables KING_PST_MG_CELLS = turned_for_black(KING_PST_MG);
constexpr SideTables KING_PST_EG_CELLS = as_printed_for_both(KING_PST_EG);
constexpr SideTables KNIGHT_OUTPOST_CELLS = turned_for_black(KNIGHT_OUTPOST);

static_assert(KNIGHT_PST_CELLS[0][A8] == -140 && KNIGHT_PST_CELLS[1][A1] == -140);
static_assert(BISHOP_PST_CELLS[0][H4] == -15 && BISHOP_PST_CELLS[1][H5] == -10);
static_assert(KING_PST_MG_CELLS[0][G1] == 50 && KING_PST_MG_CELLS[1][G8] == 50);
static_assert(QUEEN_PST_EG_CELLS[1][D3] == 4 && QUEEN_PST_EG_CELLS[1][D6] == 0);
static_assert(KNIGHT_OUTPOST_CELLS[0][D6] == 16 && KNIGHT_OUTPOST_CELLS[1][D3] == 16);

constexpr std::array<std::int32_t, 8> KNIGHT_STEPS = {-21, -19, -12, -8, 8, 12, 19, 21};
constexpr std::array<std::int32_t, 8> QUEEN_STEPS = {9, -9, -11, 11, 1, -1, -10, 10};

// ---------------------------------------------------------------------------
// Small per-side views.
// ---------------------------------------------------------------------------
constexpr int side_index(int side) { return side == WHITE ? 0 : 1; }

// Rank counted from the side's own first rank.
int relative_rank(int cell, int side) { return side == WHITE ? RANK_OF[cell] : 9 - RANK_OF[cell]; }

int enemy_king(int side) { return side == WHITE ? pos.black_king_square : pos.white_king_square; }

int king_distance(int a, int b) { return square_distance[100 * a + b]; }

bool has_castled(int side) { return (side == WHITE ? pos.white_castled : pos.black_castled) != 0; }

bool in_attack_mode(int side) { return side == WHITE ? es.white_attack_mode : es.black_attack_mode; }

int development_count(int side) { return side == WHITE ? es.white_development : es.black_development; }

// A mobility count is bounded by the geometry, but the index never leaves its table.
template <std::size_t N>
std::int32_t mobility_value(const std::array<std::int32_t, N>& table, int reached) {
    return table[static_cast<std::size_t>(std::min<int>(reached, N - 1))];
}

// ---------------------------------------------------------------------------
// What a piece reaches, from the sets of men. The board walk further down
// (reach_walk) is the plain form of the same rules, which the tests hold
// these against.
// ---------------------------------------------------------------------------
// The squares from each square along one direction up to the edge, by bit
// (see bit_of_cell), for the eight cell steps of LINE_STEPS.
constexpr std::array<std::int32_t, 8> LINE_STEPS = {1, 9, 10, 11, -1, -9, -10, -11};
using LineSets = std::array<std::array<std::uint64_t, 64>, 8>;
constexpr LineSets make_line_sets() {
    LineSets lines{};
    for (int d = 0; d < 8; ++d)
        for (int bit = 0; bit < 64; ++bit)
            for (int at = CELL_OF_BIT[bit] + LINE_STEPS[d]; !is_border_cell(at); at += LINE_STEPS[d])
                lines[d][bit] |= cell_bit(at);
    return lines;
}
constexpr LineSets LINES = make_line_sets();

// The squares of one line up to and including the first man on it. The four
// rising steps meet their first man at the lowest bit, the falling ones at the
// highest. An extra bit beyond the far corner (h8 for the rising steps, a1 for
// the falling ones, whose lines from there are empty) stands in for a line
// with no man on it.
template <int D>
std::uint64_t line_reach(int bit, std::uint64_t occupied) {
    const std::uint64_t line = LINES[D][bit];
    if (LINE_STEPS[D] > 0) return line ^ LINES[D][__builtin_ctzll((line & occupied) | (std::uint64_t{1} << 63))];
    return line ^ LINES[D][63 - __builtin_clzll((line & occupied) | 1)];
}

std::uint64_t diagonal_reach(int bit, std::uint64_t occupied) {
    return line_reach<1>(bit, occupied) | line_reach<3>(bit, occupied) | line_reach<5>(bit, occupied) |
           line_reach<7>(bit, occupied);
}
std::uint64_t straight_reach(int bit, std::uint64_t occupied) {
    return line_reach<0>(bit, occupied) | line_reach<2>(bit, occupied) | line_reach<4>(bit, occupied) |
           line_reach<6>(bit, occupied);
}

// The number of squares of a set: one instruction on a processor that has it
// (almost every x86-64 one since 2008), else the sum of bit slices.
template <bool POPCNT>
[[gnu::always_inline]] inline int count_squares(std::uint64_t set) {
    if (POPCNT) return __builtin_popcountll(set);
    set -= (set >> 1) & 0x5555555555555555ull;
    set = (set & 0x3333333333333333ull) + ((set >> 2) & 0x3333333333333333ull);
    set = (set + (set >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((set * 0x0101010101010101ull) >> 56);
}

// CENTER_BONUS summed over a set: 2 on the sixteen squares c3..f6, 2 more on
// d4, e4, d5 and e5. Those four, moved down to bits 0, 1, 8 and 9, are
// counted beside the sixteen (bits 18 and up).
constexpr std::uint64_t CENTER_16 = 0x00003C3C3C3C0000ull, CENTER_4 = 0x0000001818000000ull;
static_assert(CENTER_16 == (cell_bit(C3) | cell_bit(D3) | cell_bit(E3) | cell_bit(F3) | cell_bit(C4) |
                            cell_bit(D4) | cell_bit(E4) | cell_bit(F4) | cell_bit(C5) | cell_bit(D5) |
                            cell_bit(E5) | cell_bit(F5) | cell_bit(C6) | cell_bit(D6) | cell_bit(E6) | cell_bit(F6)));
static_assert(CENTER_4 == (cell_bit(D4) | cell_bit(E4) | cell_bit(D5) | cell_bit(E5)));

// A slider runs over empty cells and stops at the first cell that is not
// empty. In attack mode that stopping cell also adds its centre bonus and may
// hit the king's zone (it is not mobility). A knight's targets all add their
// centre bonus and, in attack mode, may all hit the zone; the empty ones are
// its mobility.
template <bool POPCNT>
[[gnu::always_inline]] inline Reach reach_from(std::uint64_t reached, bool counts_stops, bool attack, int king) {
    const std::uint64_t empty = reached & ~(pos.white_men | pos.black_men);
    const std::uint64_t centre = counts_stops ? reached : empty;
    Reach r{count_squares<POPCNT>(empty),
            2 * count_squares<POPCNT>((centre & CENTER_16) | ((centre & CENTER_4) >> 27)), 0};
    if (attack) r.hits = count_squares<POPCNT>(reached & (KING_REACH[king] | cell_bit(king)));
    return r;
}
[[gnu::target("popcnt")]] Reach reach_with_popcnt(std::uint64_t reached, bool counts_stops, bool attack, int king) {
    return reach_from<true>(reached, counts_stops, attack, king);
}
Reach reach_without_popcnt(std::uint64_t reached, bool counts_stops, bool attack, int king) {
    return reach_from<false>(reached, counts_stops, attack, king);
}
Reach reach_of(std::uint64_t reached, bool counts_stops, bool attack, int king) {
    return platform_has_popcount() ? reach_with_popcnt(reached, counts_stops, attack, king)
                                            : reach_without_popcnt(reached, counts_stops, attack, king);
}

Reach knight_reach(int cell, bool attack, int king) { return reach_of(KNIGHT_REACH[cell], true, attack, king); }
Reach bishop_reach(int cell, bool attack, int king) {
    return reach_of(diagonal_reach(bit_of_cell(cell), pos.white_men | pos.black_men), attack, attack, king);
}
Reach rook_reach(int cell, bool attack, int king) {
    return reach_of(straight_reach(bit_of_cell(cell), pos.white_men | pos.black_men), attack, attack, king);
}
Reach queen_reach(int cell, bool attack, int king) {
    const std::uint64_t occupied = pos.white_men | pos.black_men;
    const int bit = bit_of_cell(cell);
    return reach_of(diagonal_reach(bit, occupied) | straight_reach(bit, occupied), attack, attack, king);
}

// A piece bearing on the enemy king's zone joins the side's attack.
void tally_attack(int side, int hits) {
    if (hits <= 0) return;
    if (side == WHITE) {
        es.white_attack_weight += hits;
        ++es.white_attackers;
    } else {
        es.black_attack_weight += hits;
        ++es.black_attackers;
    }
}

// ---------------------------------------------------------------------------
// Counting and recording.
// ---------------------------------------------------------------------------
void record_pair(std::int32_t& first, std::int32_t& second, int cell) {
    if (first == 0)
        first = cell;
    else
        second = cell;
}

void count_knight(int cell, int side) {
    if (side == WHITE) {
        ++es.white_knights;
        record_pair(es.white_knight_1, es.white_knight_2, cell);
    } else {
        ++es.black_knights;
        record_pair(es.black_knight_1, es.black_knight_2, cell);
    }
}

void count_bishop(int cell, int side) {
    if (side == WHITE) {
        ++es.white_bishops;
        es.white_bishop_color = SQUARE_COLOR[cell];
    } else {
        ++es.black_bishops;
        es.black_bishop_color = SQUARE_COLOR[cell];
    }
}

void count_rook(int side) { ++(side == WHITE ? es.white_rooks : es.black_rooks); }

void record_rook(int cell, int side) {
    if (side == WHITE)
        record_pair(es.white_rook_1, es.white_rook_2, cell);
    else
        record_pair(es.black_rook_1, es.black_rook_2, cell);
}

void count_queen(int side) { ++(side == WHITE ? es.white_queens : es.black_queens); }

// ---------------------------------------------------------------------------
// Shared pieces of the terms.
// ---------------------------------------------------------------------------
// The cell of side that stands where white_cell stands for White: the same
// cell for White, the cell with the rank turned (r and 9 - r) for Black.
int for_side(int white_cell, int side) {
    return side == WHITE ? white_cell : 10 * (11 - white_cell / 10) + white_cell % 10;
}

// A bishop shut in by an enemy pawn: on a7 behind b6 (and the other corner
// cases) -140, on a6 behind b5 -70; 0 when free.

int bishop_trap(int cell, int side) {
    struct Trap {
        int bishop, pawn, penalty;
    };
    static constexpr std::array<Trap, 6> TRAPS = {{
        {A7, B6, -140},
        {H7, G6, -140},
        {B8, C7, -140},
        {G8, F7, -140},
        {A6, B5, -70},
        {H6, G5, -70},
    }};
    if (relative_rank(cell, side) < 6) return 0;
    for (const Trap& t : TRAPS)
        if (cell == for_side(t.bishop, side) && pos.board[for_side(t.pawn, side)] == -side * PAWN)
            return t.penalty;
    return 0;
}

// The file terms of a rook: on a file without own pawns, +10 when it is at
// most one file from the enemy king's, and +30 more when no enemy pawn stands
// on it either (+10 when one does).
int rook_file_bonus(int cell, int side) {
    const int file = FILE_OF[cell];
    const bool own_pawn = side == WHITE ? es.white_rear_pawn[file] != 8 : es.black_rear_pawn[file] != 1;
    if (own_pawn) return 0;
    const bool enemy_pawn = side == WHITE ? es.black_rear_pawn[file] != 1 : es.white_rear_pawn[file] != 8;
    const int king_file = FILE_OF[enemy_king(side)];
    int v = (file - king_file <= 1 && king_file - file <= 1) ? 10 : 0;
    v += enemy_pawn ? 10 : 30;
    return v;
}

// An uncastled king on f1/g1 (b1/c1) shuts in the rook of its corner, unless
// it can still castle on that wing, which frees the rook: only a Chess960 king
// starts there with the right (a standard king that has left e1 has lost it).
bool rook_shut_in(int cell, int side) {
    if (has_castled(side)) return false;
    const int king = side == WHITE ? pos.white_king_square : pos.black_king_square;
    if (king == for_side(F1, side) || king == for_side(G1, side))
        return (cell == for_side(G1, side) || cell == for_side(H1, side) || cell == for_side(G2, side) ||
                cell == for_side(H2, side)) &&
               !castling_right(side, 0);
    if (king == for_side(B1, side) || king == for_side(C1, side))
        return (cell == for_side(A1, side) || cell == for_side(B1, side) || cell == for_side(A2, side) ||
                cell == for_side(B2, side)) &&
               !castling_right(side, 1);
    return false;
}

bool file_free_of_pawns(int file) { return es.white_rear_pawn[file] == 8 && es.black_rear_pawn[file] == 1; }

}  // namespace

void reset_piece_tallies() {
    es.white_knights = es.white_bishops = es.white_rooks = es.white_queens = 0;
    es.black_knights = es.black_bishops = es.black_rooks = es.black_queens = 0;
    es.white_knight_1 = es.white_knight_2 = es.black_knight_1 = es.black_knight_2 = 0;
    es.white_rook_1 = es.white_rook_2 = es.black_rook_1 = es.black_rook_2 = 0;
    es.white_bishop_color = es.black_bishop_color = 0;
}

// ---------------------------------------------------------------------------
// Middlegame terms.
// ---------------------------------------------------------------------------
std::int32_t knight_term_mg(int cell, int side) {
    count_knight(cell, side);
    const int king = enemy_king(side);
    const bool attack = in_attack_mode(side);
    const Reach r = knight_reach(cell, attack, king);
    tally_attack(side, r.hits);
    return KNIGHT_PST_CELLS[side_index(side)][cell] + r.center + mobility_value(KNIGHT_MOBILITY, r.empty) +
           TROPISM[king_distance(cell, king)];
}

std::int32_t bishop_term_mg(int cell, int side) {
    count_bishop(cell, side);
    if (const int trapped = bishop_trap(cell, side)) return trapped;
    const int king = enemy_king(side);
    const Reach r = bishop_reach(cell, in_attack_mode(side), king);
    tally_attack(side, r.hits);
    return BISHOP_PST_CELLS[side_index(side)][cell] + r.center + mobility_value(BISHOP_MOBILITY, r.empty) +
           TROPISM[king_distance(cell, king)];
}

std::int32_t rook_term_mg(int cell, int side) {
    count_rook(side);
    if (rook_shut_in(cell, side)) return -80;
    std::int32_t v = ROOK_PST_BY_FILE[FILE_OF[cell] - 1];
    if (development_count(side) <= 4) return v;  // undeveloped: the rook waits
    if (relative_rank(cell, side) == 7) v += 30;
    v += rook_file_bonus(cell, side);
    const int king = enemy_king(side);
    const Reach r = rook_reach(cell, in_attack_mode(side), king);
    tally_attack(side, r.hits);
    v += r.center + mobility_value(ROOK_MOBILITY_MG, r.empty) + TROPISM[king_distance(cell, king)];
    record_rook(cell, side);
    return v;
}

std::int32_t queen_term_mg(int cell, int side) {
    count_queen(side);
    // An early queen: out before the minor pieces, and nothing else counts.
    if (development_count(side) <= 4) return relative_rank(cell, side) >= 3 ? -20 : 0;
    std::int32_t v = QUEEN_PST_MG_CELLS[side_index(side)][cell];
    const int king = enemy_king(side);
    if (in_attack_mode(side)) {
        const Reach r = queen_reach(cell, true, king);
        if (r.hits > 0) tally_attack(side, r.hits + 1);  // the queen weighs one more
        v += r.center + mobility_value(QUEEN_MOBILITY_MG, r.empty);
    } else {
        v += queen_mobility(cell, side);
    }
    return v + QUEEN_TROPISM[king_distance(cell, king)];
}

std::int32_t king_term_mg(int cell, int side) {
    std::int32_t v = KING_PST_MG_CELLS[side_index(side)][cell];
    // Uncastled, and the king has moved or both rooks have: castling is gone.
    // The homes are the position's (e1, h1, a1 in standard chess).
    if (!has_castled(side)) {
        const std::array<std::int32_t, 120>& moved = pos.moved_count;
        const int s = side == WHITE ? 0 : 1;
        if (moved[pos.castle_king_cell[s]] != 0 ||
            (moved[pos.castle_rook_cell[s][0]] != 0 && moved[pos.castle_rook_cell[s][1]] != 0))
            v -= 20;
    }
    return v;
}

// Mobility of a queen outside attack mode, in either variant: the empty cells
// of its eight lines, their centre bonus, and +10 on the enemy's second rank.
std::int32_t queen_mobility(int cell, int side) {
    const Reach r = queen_reach(cell, false, 0);
    std::int32_t v = r.center + (es.endgame_phase ? mobility_value(QUEEN_MOBILITY_EG, r.empty)
                                                  : mobility_value(QUEEN_MOBILITY_MG, r.empty));
    if (relative_rank(cell, side) == 7) v += 10;
    return v;
}

// ---------------------------------------------------------------------------
// Endgame terms: no attack mode, no tropism for the minor pieces and rooks.
// ---------------------------------------------------------------------------
std::int32_t knight_term_eg(int cell, int side) {
    count_knight(cell, side);
    const Reach r = knight_reach(cell, false, 0);
    return KNIGHT_PST_CELLS[side_index(side)][cell] + r.center + mobility_value(KNIGHT_MOBILITY, r.empty);
}

std::int32_t bishop_term_eg(int cell, int side) {
    count_bishop(cell, side);
    if (const int trapped = bishop_trap(cell, side)) return trapped;
    const Reach r = bishop_reach(cell, false, 0);
    return BISHOP_PST_CELLS[side_index(side)][cell] + r.center + mobility_value(BISHOP_MOBILITY, r.empty);
}

std::int32_t rook_term_eg(int cell, int side) {
    count_rook(side);
    record_rook(cell, side);
    const Reach r = rook_reach(cell, false, 0);
    std::int32_t v =
        ROOK_PST_BY_FILE[FILE_OF[cell] - 1] + r.center + mobility_value(ROOK_MOBILITY_EG, r.empty);
    if (relative_rank(cell, side) == 7) v += 30;
    return v + rook_file_bonus(cell, side);
}

std::int32_t queen_term_eg(int cell, int side) {
    count_queen(side);
    std::int32_t v = relative_rank(cell, side) == 7 ? 20 : 0;
    v += QUEEN_PST_EG_CELLS[side_index(side)][cell] + queen_mobility(cell, side);
    return v + QUEEN_TROPISM[king_distance(cell, enemy_king(side))];
}

std::int32_t king_term_eg(int cell, int side) {
    std::int32_t v = KING_PST_EG_CELLS[side_index(side)][cell];
    // Opposition with at most one piece each: kings two squares apart on a
    // rank or a file. The side to move must give way.
    if (pos.white_piece_count <= 1 && pos.black_piece_count <= 1) {
        const int apart = pos.white_king_square - pos.black_king_square;
        if (apart == 2 || apart == -2 || apart == 20 || apart == -20)
            v += side == pos.side_to_move ? -20 : 20;
    }
    return v;
}

// ---------------------------------------------------------------------------
// After the piece loops.
// ---------------------------------------------------------------------------
// A knight on an outpost square that no enemy pawn on the next files can drive
// away, doubled in worth when it is also blocked in front or guarded by a pawn
// and no enemy minor piece can challenge it.
std::int32_t knight_outpost_term(int cell, int side) {
    if (cell == 0) return 0;
    const std::int32_t v = KNIGHT_OUTPOST_CELLS[side_index(side)][cell];
    if (v <= 0) return 0;
    const int file = FILE_OF[cell], rank = RANK_OF[cell];
    std::int32_t score = 0;
    if (side == WHITE ? es.black_rear_pawn[file - 1] < rank && es.black_rear_pawn[file + 1] < rank
                      : es.white_rear_pawn[file - 1] > rank && es.white_rear_pawn[file + 1] > rank)
        score = v;
    const int pawn = side * PAWN;
    const bool anchored = pos.board[cell + 10 * side] == -pawn || pos.board[cell - 9 * side] == pawn ||
                          pos.board[cell - 11 * side] == pawn;
    if (anchored) {
        const int knights = side == WHITE ? es.black_knights : es.white_knights;
        const int bishops = side == WHITE ? es.black_bishops : es.white_bishops;
        const int bishop_color = side == WHITE ? es.black_bishop_color : es.white_bishop_color;
        const bool unchallenged =
            knights == 0 && (bishops == 0 || (bishops == 1 && bishop_color != SQUARE_COLOR[cell]));
        score += unchallenged ? v + v / 2 : v / 2;
    }
    return score;
}

// Rooks doubled on an open file, rooks on the seventh, and a rook with the
// queen, from the rook squares recorded in the middlegame loop.
std::int32_t rook_pair_term(int side) {
    const int first = side == WHITE ? es.white_rook_1 : es.black_rook_1;
    const int second = side == WHITE ? es.white_rook_2 : es.black_rook_2;
    const int queen = side == WHITE ? es.white_queen_square : es.black_queen_square;
    if (first == 0) return 0;
    if (second != 0) {
        if (FILE_OF[first] == FILE_OF[second]) return file_free_of_pawns(FILE_OF[first]) ? 30 : 0;
        if (relative_rank(first, side) == 7 && relative_rank(second, side) == 7)
            return relative_rank(enemy_king(side), side) >= 7 ? 40 : 30;
        return 0;
    }
    if (queen == 0) return 0;
    if (FILE_OF[first] == FILE_OF[queen] && file_free_of_pawns(FILE_OF[first])) return 20;
    if (relative_rank(first, side) == 7 && relative_rank(queen, side) == 7) return 30;
    return 0;
}

// ---------------------------------------------------------------------------
// Reach, public for the tests: the fast form above and the plain board walk.
// ---------------------------------------------------------------------------
Reach piece_reach(int cell, int kind, bool attack, int king) {
    switch (kind) {
        case KNIGHT: return knight_reach(cell, attack, king);
        case BISHOP: return bishop_reach(cell, attack, king);
        case ROOK: return rook_reach(cell, attack, king);
        default: return queen_reach(cell, attack, king);
    }
}

int count_squares_plain(std::uint64_t set) { return count_squares<false>(set); }

Reach reach_walk(int cell, int kind, bool attack, int king) {
    Reach r{0, 0, 0};
    if (kind == KNIGHT) {
        for (const int step : KNIGHT_STEPS) {
            const int to = cell + step, code = pos.board[to];
            if (code == EMPTY) ++r.empty;
            r.center += CENTER_BONUS[to];
            if (attack && code != OFF_BOARD && (to == king || cells_touch(to, king))) ++r.hits;
        }
        return r;
    }
    for (const int step : QUEEN_STEPS) {
        const bool diagonal = step == 9 || step == -9 || step == 11 || step == -11;
        if (kind == (diagonal ? ROOK : BISHOP)) continue;
        int to = cell + step;
        for (; pos.board[to] == EMPTY; to += step) {
            ++r.empty;
            r.center += CENTER_BONUS[to];
            if (attack && cells_touch(to, king)) ++r.hits;
        }
        if (attack && pos.board[to] != OFF_BOARD) {
            r.center += CENTER_BONUS[to];
            if (to == king || cells_touch(to, king)) ++r.hits;
        }
    }
    return r;
}
