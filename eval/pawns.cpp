// eval/pawns.cpp: pawn structure and passed pawns.
//
// One code path serves both colours. For a pawn of side c, ranks are counted
// from c's own side (relative rank 1..8), its forward step is 10 * c, and the
// pawn-file arrays are read through the relative helpers below, so that a
// white rule like "no black pawn ahead" reads the same for Black.
#include "eval/eval_terms.h"

namespace {

// clang-format off
constexpr std::array<std::int32_t, 64> PAWN_PST_DIAGRAM = {
     0,   0,   0,   0,   0,   0,   0,   0,   // 8
     4,   4,  12,  16,  16,  12,   4,   4,   // 7
     4,   4,  12,  16,  16,  12,   4,   4,   // 6
     2,   2,  12,  16,  16,  12,   2,   2,   // 5
     0,   0,   0,  25,  25,   0,   0,   0,   // 4
    -2,  -2,  -2,  10,  10,  -2,  -2,  -2,   // 3
     5,   5,   5, -20, -20,   5,   5,   5,   // 2
     0,   0,   0,   0,   0,   0,   0,   0,   // 1
};  //  a    b    c    d    e    f    g    h
// clang-format on
constexpr std::array<std::int32_t, 120> WHITE_PAWN_PST = cells_from_diagram(PAWN_PST_DIAGRAM, WHITE);
constexpr std::array<std::int32_t, 120> BLACK_PAWN_PST = cells_from_diagram(PAWN_PST_DIAGRAM, BLACK);

// By file 0..9 (a..h at 1..8; the border columns are never read).
constexpr std::array<std::int32_t, 10> DOUBLED_PENALTY = {0, 8, 8, 8, 10, 10, 8, 8, 8, 0};
constexpr std::array<std::int32_t, 10> ISOLATED_PENALTY = {0, 6, 8, 8, 10, 10, 8, 8, 6, 0};
constexpr std::array<std::int32_t, 10> DOUBLED_PENALTY_EG = {0, 16, 16, 16, 20, 20, 16, 16, 16, 0};
constexpr std::array<std::int32_t, 10> ISOLATED_PENALTY_EG = {0, 12, 16, 16, 20, 20, 16, 16, 12, 0};
constexpr std::array<std::int32_t, 10> BACKWARD_PENALTY = {0, 4, 8, 8, 10, 10, 8, 8, 4, 0};

// By relative rank 0..8 (ranks 1..7 used).
constexpr std::array<std::int32_t, 9> DUO_BONUS = {0, 0, 0, 0, 4, 6, 8, 10, 0};

// A passed pawn's worth by relative rank and by how many knights, bishops,
// rooks and queens the opponent has left to stop it (ranks 1..3 never passed).
constexpr std::int32_t PASSED_COLUMNS = 8;
constexpr std::array<std::array<std::int32_t, PASSED_COLUMNS>, 9> PASSED_PAWN_VALUE = {{
    {0, 0, 0, 0, 0, 0, 0, 0},                          // rank 0 (unused)
    {0, 0, 0, 0, 0, 0, 0, 0},                          // 1
    {0, 0, 0, 0, 0, 0, 0, 0},                          // 2
    {0, 0, 0, 0, 0, 0, 0, 0},                          // 3
    {100, 100, 80, 80, 60, 40, 40, 40},                // 4
    {150, 150, 100, 100, 80, 60, 60, 60},              // 5
    {200, 200, 150, 150, 130, 100, 100, 100},          // 6
    {260, 250, 240, 200, 200, 140, 140, 140},          // 7
    {0, 0, 0, 0, 0, 0, 0, 0},                          // 8 (unused)
}};

// What one pawn's neighbourhood looks like; every rank is relative to the pawn's side.
struct PawnShape {
    int cell, side, file, rank, forward;
    bool free, doubled, isolated, duo, backward, left, right, passed, protected_;
    std::int32_t passed_value;  // PASSED_PAWN_VALUE of its rank against the enemy pieces
};

// Relative rank of side's rearmost pawn on file; 8 when the file has none.
int own_rear(int side, int file) {
    return side == WHITE ? es.white_rear_pawn[file] : 9 - es.black_rear_pawn[file];
}
// Relative rank (from side's view) of the enemy pawn nearest side's own back
// rank on file; 1 when the file has none.
int enemy_rear(int side, int file) {
    return side == WHITE ? es.black_rear_pawn[file] : 9 - es.white_rear_pawn[file];
}
bool file_has_pawn(int file) { return es.white_rear_pawn[file] != 8 || es.black_rear_pawn[file] != 1; }

// The pawn's own file and its neighbours: free, doubled, isolated, duo, backward.
PawnShape pawn_shape_near(int cell) {
    PawnShape p{};
    p.cell = cell;
    p.side = pos.board[cell] > 0 ? WHITE : BLACK;
    p.file = FILE_OF[cell];
    p.rank = p.side == WHITE ? RANK_OF[cell] : 9 - RANK_OF[cell];
    p.forward = 10 * p.side;
    const int own = p.side * PAWN, f = p.file, r = p.rank;
    p.free = enemy_rear(p.side, f) < r;
    p.doubled = own_rear(p.side, f) < r;
    p.isolated = own_rear(p.side, f - 1) == 8 && own_rear(p.side, f + 1) == 8;
    p.duo = pos.board[cell - 1] == own || pos.board[cell + 1] == own;
    p.backward = !p.isolated && !p.duo && r < own_rear(p.side, f - 1) && r < own_rear(p.side, f + 1);
    return p;
}

// The rest, which only a free pawn needs: the enemy pawns beside it ahead,
// protection, and its worth as a passed pawn.
void pawn_shape_far(PawnShape& p) {
    const int cell = p.cell, own = p.side * PAWN, f = p.file, r = p.rank;
    p.left = r < enemy_rear(p.side, f - 1);
    p.right = r < enemy_rear(p.side, f + 1);
    p.passed = !p.left && !p.right;
    p.protected_ = pos.board[cell - p.forward - 1] == own || pos.board[cell - p.forward + 1] == own;
    const int enemy_pieces = p.side == WHITE ? pos.black_piece_count : pos.white_piece_count;
    const int column = enemy_pieces < PASSED_COLUMNS ? enemy_pieces : PASSED_COLUMNS - 1;
    p.passed_value = PASSED_PAWN_VALUE[r][column];
}

PawnShape pawn_shape(int cell) {
    PawnShape p = pawn_shape_near(cell);
    pawn_shape_far(p);
    return p;
}

std::int32_t pst(const PawnShape& p) {
    return p.side == WHITE ? WHITE_PAWN_PST[p.cell] : BLACK_PAWN_PST[p.cell];
}

// A backward pawn with a friendly pawn diagonally in front of it, while an
// enemy pawn still stands ahead on its file, is left alone.
bool backward_excused(const PawnShape& p) {
    const int own = p.side * PAWN;
    return !p.free &&
           (pos.board[p.cell + p.forward - 1] == own || pos.board[p.cell + p.forward + 1] == own);
}

// Square of the queening square of the pawn's file.
int queening_square(const PawnShape& p) { return p.side == WHITE ? 90 + p.file : 20 + p.file; }

int dist(int a, int b) { return square_distance[100 * a + b]; }

// First rook met walking back from a passed pawn along its file: +50 for a
// friendly rook behind it, -50 for an enemy one. White's walk stops at rank 2,
// Black's goes on to rank 8.
std::int32_t rook_behind(const PawnShape& p) {
    const int last = p.side == WHITE ? 30 + p.file : 90 + p.file;
    for (int t = p.cell - p.forward;; t -= p.forward) {
        if (pos.board[t] == p.side * ROOK) return 50;
        if (pos.board[t] == -p.side * ROOK) return -50;
        if (t == last) return 0;
    }
}

// The pawn race against a bare king: when the pawn queens before the enemy king
// can reach its queening square, note it; with its own king beside both the
// pawn and the queening square it is all but home.
std::int32_t pawn_race(const PawnShape& p, std::int32_t ps) {
    const int q = queening_square(p);
    const int own_king = p.side == WHITE ? pos.white_king_square : pos.black_king_square;
    const int enemy_king = p.side == WHITE ? pos.black_king_square : pos.white_king_square;
    int n = 8 - p.rank;
    if (pos.side_to_move != p.side) ++n;
    if (p.rank == 2 && pos.board[p.cell + p.forward] == EMPTY && pos.board[p.cell + 2 * p.forward] == EMPTY) --n;
    for (int t = p.cell + p.forward;; t += p.forward) {
        if (pos.board[t] != EMPTY) ++n;
        if (t == q) break;
    }
    if (n < dist(enemy_king, q)) {
        bool& race = p.side == WHITE ? es.white_race : es.black_race;
        std::int32_t& count = p.side == WHITE ? es.white_race_count : es.black_race_count;
        race = true;
        if (n < count) count = n;
        return ps;
    }
    const bool rook_file = p.file == 1 || p.file == 8;
    if (dist(own_king, q) < 2 && dist(own_king, p.cell) < 2 && !(rook_file && FILE_OF[own_king] == p.file))
        return ps + 500;
    if ((p.file <= 2 && !file_has_pawn(p.file + 1)) || (p.file >= 7 && !file_has_pawn(p.file - 1)))
        return ps + 8 * p.rank;
    return ps;
}

// A pawn with enemy pawns beside it ahead may still pass when on each square
// of its way the enemy pawns that attack that square are no more than its own
// that defend it. White looks from the next square up to its seventh rank;
// Black takes the bonus at once from its sixth rank and otherwise looks only
// up to its sixth.
bool candidate_gets_through(const PawnShape& p) {
    if (p.rank == 7 || (p.side == BLACK && p.rank == 6)) return true;
    const int last_rank = p.side == WHITE ? 7 : 6;
    const int own = p.side * PAWN, enemy = -own;
    for (int t = p.cell + p.forward, r = p.rank + 1; r <= last_rank; t += p.forward, ++r) {
        const int attackers = (pos.board[t + p.forward - 1] == enemy) + (pos.board[t + p.forward + 1] == enemy);
        const int defenders = (pos.board[t - p.forward - 1] == own) + (pos.board[t - p.forward + 1] == own);
        if (attackers > defenders) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Each pawn's worth in two parts: what its own file and its neighbours' pawns
// make of it (the structure, which only the pawns decide), and, for a free
// pawn, what its chances of passing are worth (which the pieces and the kings
// also decide).
// ---------------------------------------------------------------------------
std::int32_t structure_mg(const PawnShape& p) {
    std::int32_t ps = pst(p);
    if (p.doubled) ps -= DOUBLED_PENALTY[p.file];
    if (p.isolated)
        ps -= ISOLATED_PENALTY[p.file];
    else if (p.duo)
        ps += DUO_BONUS[p.rank];
    else if (p.backward && !backward_excused(p))
        ps -= BACKWARD_PENALTY[p.file];
    return ps;
}

// A free pawn past its third rank in the middlegame (an excused backward pawn
// is never free).
std::int32_t passer_mg(PawnShape& p) {
    pawn_shape_far(p);
    const std::int32_t v = p.passed_value;
    std::int32_t ps = 0;
    if (p.isolated) ps -= 8;
    if (p.backward) ps -= 8;
    if (p.left && p.right) return ps;
    if (!p.passed) return ps + (p.duo ? v / 2 : (p.protected_ ? v / 4 : 0));

    // A passed pawn; a blocked one is worth half.
    ps += v;
    if (pos.board[p.cell + p.forward] != EMPTY) ps -= v / 2;
    if (p.duo) return ps + v / 2;
    if (p.protected_) return ps + v / 4;
    return p.isolated ? ps : ps + 10;
}

std::int32_t structure_eg(const PawnShape& p) {
    std::int32_t ps = pst(p);
    if (p.doubled) ps -= DOUBLED_PENALTY_EG[p.file];
    if (p.isolated)
        ps -= ISOLATED_PENALTY_EG[p.file];
    else if (p.duo && p.rank >= 4)
        ps += DUO_BONUS[p.rank];
    else if (p.backward && !backward_excused(p))
        ps -= BACKWARD_PENALTY[p.file];
    return ps;
}

// A free pawn in the endgame; the race data may change.
std::int32_t passer_eg(const PawnShape& p) {
    const int cell = p.cell;
    const std::int32_t v = p.passed_value;
    std::int32_t ps = 0;
    if (p.isolated) ps -= 8;
    if (p.backward) ps -= 8;

    if (p.passed) {
        ps += v;
        if (p.duo) ps += (v / 3) * 2;
        if (p.protected_)
            ps += 6 * p.rank;
        else if (!p.isolated)
            ps += 10;

        const int front = cell + p.forward;
        const int own_king = p.side == WHITE ? pos.white_king_square : pos.black_king_square;
        const int enemy_king = p.side == WHITE ? pos.black_king_square : pos.white_king_square;
        const std::int32_t enemy_nonpawn = p.side == WHITE ? es.black_nonpawn : es.white_nonpawn;
        // The kings' race to the square in front of the pawn.
        if (p.rank > 3 && enemy_nonpawn <= 520) ps += 8 * p.rank * (dist(enemy_king, front) - dist(own_king, front));

        const int enemy_pieces = p.side == WHITE ? pos.black_piece_count : pos.white_piece_count;
        if (enemy_pieces == 0) return pawn_race(p, ps);

        // A blockader halts it; a minor piece is the best one, a knight is no
        // good on the rook file.
        const int blocker = pos.board[front];
        if (blocker != EMPTY) {
            const bool rook_file = p.file == 1 || p.file == 8;
            if (blocker == -p.side * BISHOP || (blocker == -p.side * KNIGHT && !rook_file))
                ps -= v / 2;
            else
                ps -= v / 3;
        }
        if (p.rank >= 4) ps += rook_behind(p);
        return ps;
    }

    // A candidate: a pawn that may yet become passed.
    if (p.rank > 3 && !p.isolated && !p.backward && candidate_gets_through(p)) ps += v / 2;
    return ps;
}

// The pawn files of the two colours' pawn sets into es.
void fill_rear_pawns(std::uint64_t white_pawns, std::uint64_t black_pawns) {
    es.white_rear_pawn.fill(8);
    es.black_rear_pawn.fill(1);
    for (std::uint64_t set = white_pawns; set != 0; set &= set - 1) {
        const int cell = lowest_cell(set), file = FILE_OF[cell], rank = RANK_OF[cell];
        if (rank < es.white_rear_pawn[file]) es.white_rear_pawn[file] = static_cast<std::int8_t>(rank);
    }
    for (std::uint64_t set = black_pawns; set != 0; set &= set - 1) {
        const int cell = lowest_cell(set), file = FILE_OF[cell], rank = RANK_OF[cell];
        if (rank > es.black_rear_pawn[file]) es.black_rear_pawn[file] = static_cast<std::int8_t>(rank);
    }
}

// Scores the structure of every pawn of the two sets into entry and lists the free ones.
void fill_pawn_entry(PawnCacheEntry& entry, std::uint64_t white_pawns, std::uint64_t black_pawns) {
    fill_rear_pawns(white_pawns, black_pawns);
    entry.white_pawns = white_pawns;
    entry.black_pawns = black_pawns;
    entry.white_rear_pawn = es.white_rear_pawn;
    entry.black_rear_pawn = es.black_rear_pawn;
    std::int32_t mg[2] = {0, 0}, eg[2] = {0, 0};  // white, black
    entry.free_count = 0;
    for (std::uint64_t set = white_pawns | black_pawns; set != 0; set &= set - 1) {
        const PawnShape p = pawn_shape_near(lowest_cell(set));
        mg[p.side == WHITE ? 0 : 1] += structure_mg(p);
        eg[p.side == WHITE ? 0 : 1] += structure_eg(p);
        if (p.free) entry.free_cells[entry.free_count++] = static_cast<std::int8_t>(p.cell);
    }
    // Eight pawns' structure terms stay far inside 16 bits.
    entry.white_mg = static_cast<std::int16_t>(mg[0]);
    entry.black_mg = static_cast<std::int16_t>(mg[1]);
    entry.white_eg = static_cast<std::int16_t>(eg[0]);
    entry.black_eg = static_cast<std::int16_t>(eg[1]);
    entry.filled = true;
}

// The slot of a pawn structure: the two sets folded and mixed.
std::uint32_t pawn_cache_index(std::uint64_t white_pawns, std::uint64_t black_pawns) {
    const std::uint32_t w = static_cast<std::uint32_t>(white_pawns ^ (white_pawns >> 32));
    const std::uint32_t b = static_cast<std::uint32_t>(black_pawns ^ (black_pawns >> 32));
    const std::uint32_t h = w * 0x9E3779B1u ^ b * 0x85EBCA77u;
    return (h ^ (h >> 15)) & (PAWN_CACHE_ENTRIES - 1);
}

}  // namespace

std::array<PawnCacheEntry, PAWN_CACHE_ENTRIES> pawn_cache;

void pawn_structure(std::uint64_t white_pawns, std::uint64_t black_pawns) {
    PawnCacheEntry& entry = pawn_cache[pawn_cache_index(white_pawns, black_pawns)];
    if (entry.filled && entry.white_pawns == white_pawns && entry.black_pawns == black_pawns) {
        es.white_rear_pawn = entry.white_rear_pawn;
        es.black_rear_pawn = entry.black_rear_pawn;
    } else {
        fill_pawn_entry(entry, white_pawns, black_pawns);
    }
    es.pawns = &entry;
}

void pawn_terms_mg(std::int32_t* white_score, std::int32_t* black_score) {
    const PawnCacheEntry& entry = *es.pawns;
    std::int32_t ws = entry.white_mg, bs = entry.black_mg;
    for (int i = 0; i < entry.free_count; ++i) {
        PawnShape p = pawn_shape_near(entry.free_cells[i]);
        if (p.rank > 3) (p.side == WHITE ? ws : bs) += passer_mg(p);
    }
    *white_score += ws;
    *black_score += bs;
}

void pawn_terms_eg(std::int32_t* white_score, std::int32_t* black_score) {
    const PawnCacheEntry& entry = *es.pawns;
    std::int32_t ws = entry.white_eg, bs = entry.black_eg;
    for (int i = 0; i < entry.free_count; ++i) {
        const PawnShape p = pawn_shape(entry.free_cells[i]);
        (p.side == WHITE ? ws : bs) += passer_eg(p);
    }
    *white_score += ws;
    *black_score += bs;
}

std::int32_t pawn_term_mg(int cell) {
    PawnShape p = pawn_shape_near(cell);
    std::int32_t ps = structure_mg(p);
    if (p.rank > 3 && p.free) ps += passer_mg(p);
    return ps;
}

std::int32_t pawn_term_eg(int cell) {
    const PawnShape p = pawn_shape(cell);
    std::int32_t ps = structure_eg(p);
    if (p.free) ps += passer_eg(p);
    return ps;
}
