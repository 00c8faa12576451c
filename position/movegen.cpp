// position/movegen.cpp: pseudo-legal moves of the side to move, scored for ordering.
//
// The order in which moves are appended matters: the search picks the highest
// score and breaks ties by list position, so its node counts depend on it.
// Only castling looks at attacked squares here (a Chess960 castling is made and
// tested in full); every other move is checked by the caller after make_move
// (last_move_legal).
#include <cassert>

#include "position/ordering_tables.h"
#include "position/position.h"

std::array<Move, MOVE_STACK_SIZE> move_stack;
std::array<std::int32_t, MAX_PLY + 1> ply_start;
std::array<std::uint64_t, MAX_PLY + 1> list_serial;
std::int32_t move_count;

namespace {

// Ordering scores. A hash move beats everything, good captures and killers
// follow, quiet moves are left to their history counts.
constexpr std::int32_t SCORE_HASH_MOVE = 1900000;
constexpr std::int32_t SCORE_MATE_KILLER = 1860000;
constexpr std::int32_t SCORE_WINNING_CAPTURE = 1850000;  // victim worth more than the attacker
constexpr std::int32_t SCORE_EVEN_CAPTURE = 1840000;     // even trade, or no pawn guards the victim
constexpr std::int32_t SCORE_KILLER_1 = 1830000;
constexpr std::int32_t SCORE_KNIGHT_PUSH = 1820000;     // floor of a quiet knight promotion
constexpr std::int32_t SCORE_KILLER_2 = 1810000;
constexpr std::int32_t SCORE_GUARDED_CAPTURE = 1809000;  // cheaper victim guarded by a pawn
constexpr std::int32_t SCORE_EN_PASSANT = 1840000;
constexpr std::int32_t QUEEN_CAPTURE_BONUS = 10000;   // a capturing promotion to a queen
constexpr std::int32_t KNIGHT_CAPTURE_BONUS = 5000;   // ... and to a knight

bool same_squares(const ShortMove& m, int from, int to) { return m.from == from && m.to == to; }

int absolute(int piece) { return piece < 0 ? -piece : piece; }

// A piece of the side that is not to move, never a border cell: code * side is
// -KING..-PAWN for an enemy man, 0 for an empty cell, above 0 for an own man and
// +-OFF_BOARD for the border, so one unsigned comparison answers.
bool holds_enemy(int code, int side) { return static_cast<unsigned>(code * side + KING) < KING; }

// The next free record, or nullptr when the move stack is full: a list that
// would run past the end is cut short there instead.
Move* new_record(int from, int to) {
    if (move_count >= MOVE_STACK_SIZE) return nullptr;
    Move& m = move_stack[move_count++];
    m = move_record(from, to, 0, 0, 0, 0, 0);
    return &m;
}

// The quiet moves of one man while a list is built. A man whose square no hash
// move or killer of the ply starts from scores every quiet move by its history
// count, which is what add_quiet_move would find after its four comparisons.
struct QuietScoring {
    bool plain;                                 // no hash move or killer starts on the man's square
    const std::array<std::int32_t, 100>* history;  // history_table row of the side and the man's square
};

// The square a hash move or killer starts from, as a set; every square for a
// cell out of range, so that such a record is compared move by move.
std::uint64_t start_bit(const ShortMove& m) { return m.from >= 0 && m.from < 120 ? cell_bit(m.from) : ~std::uint64_t{0}; }

void add_quiet(int from, int to, QuietScoring scoring) {
    if (!scoring.plain) {
        add_quiet_move(from, to);
        return;
    }
    if (move_count >= MOVE_STACK_SIZE) return;
    move_stack[move_count++] = move_record(from, to, 0, 0, 0, 0, (*scoring.history)[to]);
}

// --- The moves of each kind of piece. --------------------------------------

template <int side>
void pawn_moves(int from, QuietScoring scoring) {
    const bool promotes = side == WHITE ? from > 80 : from < 39;
    const bool at_home = side == WHITE ? from < 39 : from > 80;
    const int ahead = from + 10 * side;
    if (pos.board[ahead] == EMPTY) {
        if (promotes) {
            add_promotions(from, ahead);
        } else {
            add_quiet(from, ahead, scoring);
            if (at_home && pos.board[ahead + 10 * side] == EMPTY) add_quiet(from, ahead + 10 * side, scoring);
        }
    }
    // Captures, looked for only when an enemy man stands on one of the two squares.
    if ((cell_bit(from + 11 * side) | cell_bit(from + 9 * side)) & men_of(-side))
        for (const int to : {from + 11 * side, from + 9 * side}) {
            if (!holds_enemy(pos.board[to], side)) continue;
            if (promotes)
                add_promotions(from, to);
            else
                add_capture_move(from, to);
        }
}

// En-passant captures onto ep_square, from the right-hand side first.
template <int side>
void en_passant_moves() {
    const int target = pos.ep_square;
    for (const int from : {target - 9 * side, target - 11 * side}) {
        if (pos.board[from] != side * PAWN) continue;
        Move* m = new_record(from, target);
        if (!m) return;
        m->captured = PAWN;
        m->ep_victim = target - 10 * side;
        m->score = SCORE_EN_PASSANT;
    }
}

// One step to each offset: knights and the king.
template <int side, std::size_t N>
void step_moves(int from, const std::array<int, N>& steps, QuietScoring scoring) {
    for (const int step : steps) {
        const int to = from + step;
        const int code = pos.board[to];
        if (code == EMPTY)
            add_quiet(from, to, scoring);
        else if (holds_enemy(code, side))
            add_capture_move(from, to);
    }
}

// Along each ray: the free cells nearest first, then the first piece met if
// it is the enemy's.
template <int side, std::size_t N>
void ray_moves(int from, const std::array<int, N>& rays, QuietScoring scoring) {
    for (const int step : rays) {
        int to = from + step;
        for (; pos.board[to] == EMPTY; to += step) add_quiet(from, to, scoring);
        if (holds_enemy(pos.board[to], side)) add_capture_move(from, to);
    }
}

// Castling on one wing from the king's home square, by the rule of both
// standard chess and Chess960: the rook unmoved, every square between the two
// men and their destinations empty but for themselves, and the king on no
// attacked square from its own up to the one before its destination. Whether it
// lands in check is left to the legality test after the move, like every other
// move: the rook has left its square by then, so a line it closed is seen open.
// A Chess960 castling's to is the rook's cell, not the king's destination, so
// the quick legality test after the move would not look there: such a castling
// is made and tested here, and dropped when it leaves the king attacked.
template <int side>
void castling_move(int king, int wing) {
    const int s = side == WHITE ? 0 : 1;
    if (pos.moved_count[pos.castle_rook_cell[s][wing]] != 0) return;
    if ((pos.white_men | pos.black_men) & pos.castle_empty_set[s][wing]) return;
    const int king_to = (side == WHITE ? 20 : 90) + (wing == 0 ? 7 : 3);
    // Its own square and those it crosses; a king that stays may not be in
    // check either (the rook arriving beside it could close the line after).
    const int step = king_to > king ? 1 : -1;
    for (int cell = king; cell != king_to; cell += step)
        if (is_attacked(cell, -side)) return;
    if (king == king_to && is_attacked(king, -side)) return;
    const int before = move_count;
    add_quiet_move(king, pos.castle_move_to[s][wing]);
    if (move_count == before) return;  // the move stack is full
    move_stack[before].castle = static_cast<std::int8_t>(wing + 1);
    if (pos.castle_move_to[s][wing] != king_to) {
        make_move(before);
        const int legal = last_move_legal();
        unmake_move();
        if (!legal) move_count = before;
    }
}

// King side first, then queen side, while the king has not left its home.
template <int side>
void castling_moves() {
    const int king = pos.castle_king_cell[side == WHITE ? 0 : 1];
    if (pos.moved_count[king] != 0) return;
    castling_move<side>(king, 0);
    castling_move<side>(king, 1);
}

constexpr std::array<int, 8> KNIGHT_STEPS = {8, -8, 12, -12, 19, -19, 21, -21};
// The squares next to a cell along the diagonals, and along its rank and file.
constexpr std::array<std::uint64_t, 120> DIAGONAL_NEIGHBOURS = make_reach({9, -9, 11, -11}, 4, false);
constexpr std::array<std::uint64_t, 120> STRAIGHT_NEIGHBOURS = make_reach({1, -1, 10, -10}, 4, false);
constexpr std::array<int, 8> KING_STEPS = {1, -1, 9, -9, 10, -10, 11, -11};
constexpr std::array<int, 4> BISHOP_RAYS = {9, -9, 11, -11};
constexpr std::array<int, 4> ROOK_RAYS = {1, -1, 10, -10};

}  // namespace

void add_quiet_move(int from, int to) {
    Move* m = new_record(from, to);
    if (!m) return;
    const int ply = pos.ply;
    if (same_squares(hash_move, from, to))
        m->score = SCORE_HASH_MOVE;
    else if (same_squares(mate_killer[ply], from, to))
        m->score = SCORE_MATE_KILLER;
    else if (same_squares(killer_1[ply], from, to))
        m->score = SCORE_KILLER_1;
    else if (same_squares(killer_2[ply], from, to))
        m->score = SCORE_KILLER_2;
    else
        m->score = history_table[pos.side_to_move + 1][from][to];
}

void add_capture_move(int from, int to) {
    Move* m = new_record(from, to);
    if (!m) return;
    const int victim = absolute(pos.board[to]);
    const int attacker = absolute(pos.board[from]);
    m->captured = victim;
    const int base = 16 * MATERIAL_VALUE[victim] - MATERIAL_VALUE[attacker];
    if (same_squares(hash_move, from, to)) {
        m->score = SCORE_HASH_MOVE;
    } else if (same_squares(mate_killer[pos.ply], from, to)) {
        m->score = SCORE_MATE_KILLER;
    } else if (ORDER_VALUE[victim] > ORDER_VALUE[attacker]) {
        m->score = SCORE_WINNING_CAPTURE + base;
    } else if (ORDER_VALUE[victim] == ORDER_VALUE[attacker]) {
        m->score = SCORE_EVEN_CAPTURE + base;
    } else {
        // Taking something cheaper: worse when an enemy pawn can take back.
        const int c = pos.side_to_move;
        const bool pawn_guard = pos.board[to + 9 * c] == -c * PAWN || pos.board[to + 11 * c] == -c * PAWN;
        m->score = (pawn_guard ? SCORE_GUARDED_CAPTURE : SCORE_EVEN_CAPTURE) + base;
    }
}

// Queen, rook, bishop, knight, in that order: the move parser counts on it.
void add_promotions(int from, int to) {
    const bool capture = pos.board[to] != EMPTY;
    for (const int piece : {QUEEN, ROOK, BISHOP, KNIGHT}) {
        const int at = move_count;
        if (capture)
            add_capture_move(from, to);
        else
            add_quiet_move(from, to);
        if (move_count == at) return;  // the move stack is full
        Move& m = move_stack[at];
        m.promotion = piece;
        if (capture) {
            if (piece == QUEEN) m.score += QUEEN_CAPTURE_BONUS;
            if (piece == KNIGHT) m.score += KNIGHT_CAPTURE_BONUS;
        } else {
            if (piece == QUEEN && m.score < SCORE_WINNING_CAPTURE) m.score = SCORE_WINNING_CAPTURE;
            if (piece == KNIGHT && m.score < SCORE_KNIGHT_PUSH) m.score = SCORE_KNIGHT_PUSH;
        }
    }
}

namespace {

// The list of generate_moves for the side to move, one copy per colour.
template <int side>
void generate_side(int ply) {
    bool en_passant_done = pos.ep_square == 0;
    // The squares the hash move and this ply's killers start from (none: 0).
    const std::uint64_t special_from = start_bit(hash_move) | start_bit(mate_killer[ply]) |
                                       start_bit(killer_1[ply]) | start_bit(killer_2[ply]);
    const auto& history = history_table[side + 1];
    const std::uint64_t own = men_of(side);
    // White's men from a1 upwards, Black's from h8 downwards.
    for (std::uint64_t men = own; men != 0;) {
        const int from = side == WHITE ? lowest_cell(men) : highest_cell(men);
        men ^= cell_bit(from);
        const int code = pos.board[from] * side;
        if (code <= 0 || code > KING) continue;  // a board edited by hand
        const QuietScoring scoring{(special_from & cell_bit(from)) == 0, &history[from]};
        switch (code) {
            case PAWN:
                pawn_moves<side>(from, scoring);
                if (!en_passant_done) {
                    en_passant_moves<side>();
                    en_passant_done = true;
                }
                break;
            // A man whose every first square is held by its own side has no
            // move, and its steps and rays are not looked along.
            case KNIGHT:
                if (KNIGHT_REACH[from] & ~own) step_moves<side>(from, KNIGHT_STEPS, scoring);
                break;
            case BISHOP:
                if (DIAGONAL_NEIGHBOURS[from] & ~own) ray_moves<side>(from, BISHOP_RAYS, scoring);
                break;
            case ROOK:
                if (STRAIGHT_NEIGHBOURS[from] & ~own) ray_moves<side>(from, ROOK_RAYS, scoring);
                break;
            case QUEEN:
                if (KING_REACH[from] & ~own) {
                    ray_moves<side>(from, BISHOP_RAYS, scoring);
                    ray_moves<side>(from, ROOK_RAYS, scoring);
                }
                break;
            case KING:
                if (KING_REACH[from] & ~own) step_moves<side>(from, KING_STEPS, scoring);
                castling_moves<side>();
                break;
        }
    }
}

}  // namespace

void generate_moves() {
    const int ply = pos.ply;
    assert(ply >= 0 && ply < MAX_PLY);
    if (ply < 0 || ply >= MAX_PLY) return;  // no list can be stored past the last ply
    move_count = ply_start[ply];
    if (pos.side_to_move == WHITE)
        generate_side<WHITE>(ply);
    else
        generate_side<BLACK>(ply);
    ply_start[ply + 1] = move_count;
    ++list_serial[ply];
}
