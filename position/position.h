// position/position.h: the one game state and everything that reads or changes it
// without searching: board encoding, keys, setup, notation, attacks, move lists,
// make and unmake, the capture generator and the exchange evaluator.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Board encoding. The board is a 10x12 mailbox: cell = 10 * (rank + 1) + file,
// with file 1..8 for a..h and rank 1..8. Two border rows at each end and one
// border column at each side hold OFF_BOARD, so every knight jump from a
// playing square lands inside the array and every ray stops at the border
// (a border cell is not EMPTY).
// ---------------------------------------------------------------------------
constexpr std::int32_t EMPTY = 0;
constexpr std::int32_t PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6;
constexpr std::int32_t OFF_BOARD = 100;  // positive: test it before "is this an enemy piece?"

// Sides. The side value is also the sign of its pieces; the opponent of s is -s.
constexpr std::int32_t WHITE = 1, BLACK = -1;

// clang-format off
enum Cell : std::int32_t {
    A1 = 21, B1, C1, D1, E1, F1, G1, H1,
    A2 = 31, B2, C2, D2, E2, F2, G2, H2,
    A3 = 41, B3, C3, D3, E3, F3, G3, H3,
    A4 = 51, B4, C4, D4, E4, F4, G4, H4,
    A5 = 61, B5, C5, D5, E5, F5, G5, H5,
    A6 = 71, B6, C6, D6, E6, F6, G6, H6,
    A7 = 81, B7, C7, D7, E7, F7, G7, H7,
    A8 = 91, B8, C8, D8, E8, F8, G8, H8,
};
// clang-format on

constexpr bool is_border_cell(int cell) {
    return cell < 21 || cell > 98 || cell % 10 == 0 || cell % 10 == 9;
}

// Piece values by absolute code (empty, pawn, knight, bishop, rook, queen, king).
// MATERIAL_VALUE feeds the material sums and the evaluation; ORDER_VALUE is the
// coarser unit of capture ordering and exchange evaluation.
constexpr std::array<std::int32_t, 7> MATERIAL_VALUE = {0, 100, 320, 330, 520, 990, 2000};
constexpr std::array<std::int32_t, 7> ORDER_VALUE = {0, 100, 400, 400, 600, 1200, 5000};

// ---------------------------------------------------------------------------
// Diagram tables. Square tables are written as printed on a diagram: 64 values,
// rank 8 first, file a on the left. diagram_index is the one bridge from a cell
// to such a table: White reads it as printed, Black turned top to bottom.
// ---------------------------------------------------------------------------
constexpr int diagram_index(int cell, int side) {
    const int rank = cell / 10 - 1, file = cell % 10;  // both 1..8
    const int row = (side == WHITE) ? 8 - rank : rank - 1;
    return row * 8 + (file - 1);
}
static_assert(diagram_index(A8, WHITE) == 0 && diagram_index(H1, WHITE) == 63);
static_assert(diagram_index(A1, BLACK) == 0 && diagram_index(H8, BLACK) == 63);

// A 120-cell copy of a diagram table for one side (0 on border cells), for hot lookups.
constexpr std::array<std::int32_t, 120> cells_from_diagram(const std::array<std::int32_t, 64>& diagram,
                                                           int side) {
    std::array<std::int32_t, 120> cells{};
    for (int cell = 21; cell <= 98; ++cell)
        if (!is_border_cell(cell)) cells[cell] = diagram[diagram_index(cell, side)];
    return cells;
}

// ---------------------------------------------------------------------------
// The Position and its history stack.
// ---------------------------------------------------------------------------
constexpr int HISTORY_SIZE = 2048;  // entries of the game-history stack
constexpr int MAX_PLY = 64;         // plies of one search line (per-ply tables)

// The game may use the history stack up to this height; the rest is kept free
// for the deepest search line (a made move and at most one null move per ply).
constexpr int GAME_PLY_LIMIT = HISTORY_SIZE - 3 * MAX_PLY;

// What one made move or null move pushes; from to ep_victim copy the played
// Move, in the same order (make_move copies them as one block).
// Cells and codes fit a byte; the narrow fields keep the search line's entries
// (and the repetition scan over their keys) in fewer cache lines.
struct HistoryEntry {
    std::uint64_t key;            // hash_key before the move
    std::int32_t fifty;           // fifty_move_counter before the move
    std::int8_t from, to;         // 0 for a null move
    std::int8_t captured;         // absolute code of the captured piece (1 en passant), else 0
    std::int8_t promotion;        // absolute code of the promotion piece, else 0
    std::int8_t castle;           // 1 king side, 2 queen side, else 0
    std::int8_t ep_victim;        // cell of the pawn taken en passant, else 0
    std::int8_t prev_ep_square;   // ep_square before the move
};
static_assert(sizeof(HistoryEntry) == 24);

struct Position {
    std::array<std::int32_t, 120> board;
    std::int32_t side_to_move;  // WHITE or BLACK
    // Depth below the search root. Kept apart from history_count, which make and
    // unmake change with it: stores to both at once would be merged.
    std::int32_t ply;
    std::int32_t white_king_square, black_king_square;
    std::int32_t ep_square;  // square passed over by the last double step, else 0
    // 1 once the side has castled in the current line; load_fen also sets it for
    // a side without any castling right.
    std::uint8_t white_castled, black_castled;
    // Per cell: moves that left or reached it since setup. 0 at a king's or
    // rook's home square is what keeps a castling right alive.
    std::array<std::int32_t, 120> moved_count;
    std::int32_t white_material, black_material;        // MATERIAL_VALUE sums, pawns in, king out
    std::int32_t white_piece_count, black_piece_count;  // knights, bishops, rooks, queens
    std::int32_t white_pawn_count, black_pawn_count;
    std::int32_t fifty_move_counter;  // plies since the last pawn move or capture
    std::uint64_t hash_key;           // Zobrist key of board, side and ep_square
    // The squares each colour's men (king included) stand on, one bit per playing
    // square (see cell_bit): the generators and the evaluation visit a side's men
    // in board order without scanning the empty squares. make and unmake keep
    // them; compute_hash_key rebuilds them from the board.
    std::uint64_t white_men, black_men;
    std::array<HistoryEntry, HISTORY_SIZE> history;  // game moves, then the search line
    std::int32_t history_count;                      // next entry is pushed here
    // Castling, by one rule for standard chess and Chess960: a wing may castle
    // while moved_count is 0 at the king's home and at that wing's rook home; the
    // king then ends on g1 (c1) and the rook on f1 (d1), on the eighth rank for
    // Black. Setup writes these and nothing else does. Index [colour][wing]:
    // colour 0 White, 1 Black; wing 0 king side (castle 1), 1 queen side (castle 2).
    std::array<std::int32_t, 2> castle_king_cell;                  // e1, e8 in standard chess
    std::array<std::array<std::int32_t, 2>, 2> castle_rook_cell;   // h1, a1 ...; NO_CELL: no right there
    std::array<std::array<std::uint64_t, 2>, 2> castle_empty_set;  // must be empty: the squares the king
                                                                   // and rook pass or reach, but their own
    std::array<std::array<std::int32_t, 2>, 2> castle_move_to;     // to of the castling move: the king's
                                                                   // destination, in Chess960 the rook's cell
    // The cells the minor pieces started from, read by the development term:
    // b1, c1, f1, g1 (b8 ...) in standard chess; NO_CELL where a Chess960 side
    // has fewer than four minor pieces on its back rank at setup.
    std::array<std::array<std::int32_t, 4>, 2> minor_home_cell;
};

extern Position pos;  // the one game state of the process

// Castling by the Chess960 rules: FEN castling fields name rooks by file as well
// as by KQkq (the outermost rook), castling moves are written as the king taking
// its own rook, and setup records the minor pieces' squares as it finds them.
// The front ends (UCI_Chess960, xboard's variant) and the perft tool write it
// before they set up a position; a position set up before a change keeps the
// rules it was set up with.
extern bool chess960;

// A cell that stands for no square in the castling and development tables:
// setup holds its moved_count at 1, so a right or a home square there counts
// as gone.
constexpr std::int32_t NO_CELL = 0;

// The squares of a castling by side c (castle 1 king side, 2 queen side): the
// king ends on g1 or c1, the rook comes from its home and ends on f1 or d1 (on
// the eighth rank for Black). The move's to is the king's destination, or in
// Chess960 the rook's home.
struct CastlingSquares {
    int king_to, rook_from, rook_to;
};
inline CastlingSquares castling_squares(int c, int castle) {
    const int back = c == WHITE ? 20 : 90;
    return {back + (castle == 1 ? 7 : 3), pos.castle_rook_cell[c == WHITE ? 0 : 1][castle - 1],
            back + (castle == 1 ? 6 : 4)};
}

// Whether side may still castle on wing (0 king side, 1 queen side) as far as
// moved men go: king and rook unmoved. Squares and attacks are the generator's.
inline bool castling_right(int side, int wing) {
    const int s = side == WHITE ? 0 : 1;
    return pos.moved_count[pos.castle_king_cell[s]] == 0 && pos.moved_count[pos.castle_rook_cell[s][wing]] == 0;
}

// ---------------------------------------------------------------------------
// Sets of squares as 64-bit masks: bit 8 * (rank - 1) + (file - 1), so a1 is
// bit 0, h1 bit 7 and h8 bit 63, and rising bits follow rising cells.
// ---------------------------------------------------------------------------
constexpr int bit_of_cell(int cell) { return 8 * (cell / 10 - 2) + (cell % 10 - 1); }
constexpr std::array<std::uint64_t, 120> make_cell_bits() {
    std::array<std::uint64_t, 120> bits{};
    for (int cell = 21; cell <= 98; ++cell)
        if (!is_border_cell(cell)) bits[cell] = std::uint64_t{1} << bit_of_cell(cell);
    return bits;
}
constexpr std::array<std::uint64_t, 120> CELL_BITS = make_cell_bits();  // 0 on border cells
constexpr std::uint64_t cell_bit(int cell) { return CELL_BITS[cell]; }
constexpr std::array<std::int32_t, 64> make_cell_of_bit() {
    std::array<std::int32_t, 64> cells{};
    for (int bit = 0; bit < 64; ++bit) cells[bit] = 10 * (bit / 8 + 2) + bit % 8 + 1;
    return cells;
}
constexpr std::array<std::int32_t, 64> CELL_OF_BIT = make_cell_of_bit();
static_assert(bit_of_cell(A1) == 0 && bit_of_cell(H1) == 7 && bit_of_cell(H8) == 63);
static_assert(CELL_OF_BIT[bit_of_cell(E4)] == E4);

// The lowest and the highest cell of a non-empty set.
inline int lowest_cell(std::uint64_t set) { return CELL_OF_BIT[__builtin_ctzll(set)]; }
inline int highest_cell(std::uint64_t set) { return CELL_OF_BIT[63 - __builtin_clzll(set)]; }

// The men of side, as a set.
inline std::uint64_t men_of(int side) { return side == WHITE ? pos.white_men : pos.black_men; }

// Per cell, the squares a piece could reach from there on an empty board, as
// sets: a knight's jumps, a king's steps, the diagonals, the rank and file. A
// border cell, which no caller asks about, gets every square. A piece with no
// enemy man on its set has nothing to take, and an attacker of side with no man
// on the set of a cell does not attack it that way.
constexpr std::array<std::uint64_t, 120> make_reach(std::array<int, 8> steps, int step_count, bool slides) {
    std::array<std::uint64_t, 120> reach{};
    for (int cell = 0; cell < 120; ++cell) {
        if (is_border_cell(cell)) {
            reach[cell] = ~std::uint64_t{0};
            continue;
        }
        for (int i = 0; i < step_count; ++i)
            for (int at = cell + steps[i]; at >= 0 && at < 120 && !is_border_cell(at); at += steps[i]) {
                reach[cell] |= cell_bit(at);
                if (!slides) break;
            }
    }
    return reach;
}
inline constexpr std::array<std::uint64_t, 120> KNIGHT_REACH =
    make_reach({8, -8, 12, -12, 19, -19, 21, -21}, 8, false);
inline constexpr std::array<std::uint64_t, 120> KING_REACH = make_reach({1, -1, 9, -9, 10, -10, 11, -11}, 8, false);
inline constexpr std::array<std::uint64_t, 120> DIAGONAL_LINES = make_reach({9, -9, 11, -11}, 4, true);
inline constexpr std::array<std::uint64_t, 120> STRAIGHT_LINES = make_reach({1, -1, 10, -10}, 4, true);

// ---------------------------------------------------------------------------
// Shared tables.
// ---------------------------------------------------------------------------
// King distance of cells a and b at index 100 * a + b, for a and b in 21..98;
// every other entry is 0. Filled by setup_start_position. Bytes keep the table
// small enough to stay in the cache.
extern std::array<std::int8_t, 10000> square_distance;

// True when the cells a and b, both on the board, are neighbours: a king on one
// attacks the other. The border column makes every such difference unambiguous,
// so one small table by difference (-77..77) answers it.
constexpr std::array<std::int8_t, 155> make_touch_by_difference() {
    std::array<std::int8_t, 155> touch{};
    for (const int d : {1, -1, 9, -9, 10, -10, 11, -11}) touch[d + 77] = 1;
    return touch;
}
constexpr std::array<std::int8_t, 155> TOUCH_BY_DIFFERENCE = make_touch_by_difference();
constexpr bool cells_touch(int a, int b) { return TOUCH_BY_DIFFERENCE[a - b + 77] != 0; }
static_assert(cells_touch(E1, F2) && cells_touch(A2, B3) && !cells_touch(H1, A2) && !cells_touch(A1, A3));

constexpr std::array<std::int32_t, 120> make_square_color() {
    std::array<std::int32_t, 120> color{};
    for (int cell = 21; cell <= 98; ++cell)
        if (!is_border_cell(cell)) color[cell] = ((cell % 10) + (cell / 10 - 1)) % 2 == 0 ? 1 : 0;
    return color;
}
// 1 on dark squares (file + rank even: a1, h8), 0 on light squares and the border.
constexpr std::array<std::int32_t, 120> SQUARE_COLOR = make_square_color();

constexpr std::array<std::int32_t, 120> make_empty_board() {
    std::array<std::int32_t, 120> board{};
    for (int cell = 0; cell < 120; ++cell) board[cell] = is_border_cell(cell) ? OFF_BOARD : EMPTY;
    return board;
}
constexpr std::array<std::int32_t, 120> EMPTY_BOARD = make_empty_board();

constexpr std::array<std::int32_t, 120> make_initial_board() {
    std::array<std::int32_t, 120> board = make_empty_board();
    constexpr std::array<std::int32_t, 8> back_rank = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    for (int file = 1; file <= 8; ++file) {
        board[20 + file] = back_rank[file - 1];
        board[30 + file] = PAWN;
        board[80 + file] = -PAWN;
        board[90 + file] = -back_rank[file - 1];
    }
    return board;
}
constexpr std::array<std::int32_t, 120> INITIAL_BOARD = make_initial_board();

// ---------------------------------------------------------------------------
// Position keys (keys.cpp).
// ---------------------------------------------------------------------------
// Row r serves piece code r - 7; cells 0..98 are filled.
extern std::array<std::array<std::uint64_t, 100>, 14> piece_square_key;
extern std::uint64_t side_key;                 // XORed in when White is to move
extern std::array<std::uint64_t, 100> ep_key;  // XORed in for the en-passant square; 0 at cell 0 (none)

constexpr int key_row(int piece) { return piece + 7; }

std::uint32_t random32();       // next number of the process-wide lagged-Fibonacci generator
void init_hash_keys();          // draws the three key tables afresh; hash_key = 0
void restart_key_sequence();    // the next init_hash_keys draws the first key set of a run again
std::uint64_t board_key();      // the key of the position computed from scratch; stores nothing
// hash_key = board_key(), and white_men and black_men from the board: whoever
// edits the board by hand calls it afterwards.
void compute_hash_key();

// The key of the position in Polyglot's opening-book format (polyglot_key.cpp),
// computed from the board, the side to move, the castling rights (unmoved king
// and rook) and a capturable en-passant pawn. Changes nothing.
std::uint64_t polyglot_key();

// ---------------------------------------------------------------------------
// Setup (setup.cpp).
// ---------------------------------------------------------------------------
// The game-level entry points are new_game and load_fen (frontend/frontend.h):
// they call these and set the other layers' state of a new game.
// The starting position: board, rights, counts, a new set of keys, an empty
// history. Leaves the hash tables and every setting as they are.
void setup_start_position();
// Reads FEN text into the position: placement, side, castling rights, the
// en-passant square and the material. The castling field may name rooks by file
// (Shredder-FEN) in standard chess too: H, A, h, a are the corner rooks' rights.
// Returns false when the position is not one the engine can play from, or the
// castling field holds a character of no right (or, in standard chess, a file
// other than a or h) (pos is then half-written and must be set up again);
// *fifty gets the half-move clock of the text, 70 when it has none. Prints nothing.
bool setup_read_fen(const char* fen, std::int32_t* fifty);
// After setup_read_fen (or setup_start_position): minor pieces on their home
// squares count as unmoved (in Chess960, those on the back rank), and the game
// starts from here with an empty history, the given half-move clock and the key
// computed.
void setup_fresh_history(std::int32_t fifty);
// True when the FEN's castling field only makes sense by the Chess960 rules: it
// names a rook by its file, or KQkq grants a right by those rules that standard
// chess refuses (a king off e1/e8, an outermost rook off its corner). Reads the
// text twice into pos, which the caller sets up afresh afterwards.
bool setup_fen_is_chess960(const char* fen);

// True when the game has used up the history stack it may use; no further game
// move may then be played (the search line needs the rest).
bool game_too_long();

// ---------------------------------------------------------------------------
// Moves and move lists.
// ---------------------------------------------------------------------------
// Cells and codes fit a byte: a list of narrow records is scanned by every pick.
struct Move {
    std::int8_t from, to;
    std::int8_t captured;   // absolute code of the victim (1 en passant), else 0
    std::int8_t promotion;  // 5 queen, 4 rook, 3 bishop, 2 knight, else 0
    std::int8_t castle;     // 1 king side, 2 queen side, else 0; from is the king's cell,
                            // to is castle_move_to (the rook's move is implied)
    std::int8_t ep_victim;  // cell of the pawn taken en passant, else 0
    std::int32_t score;     // ordering score, larger first; -32000 once tried
};
static_assert(sizeof(Move) == 12);
// The fields from .. ep_victim of a Move and of a HistoryEntry, in one order.
constexpr std::size_t MOVE_FIELD_BYTES = 6;
static_assert(offsetof(Move, ep_victim) - offsetof(Move, from) == MOVE_FIELD_BYTES - 1);
static_assert(offsetof(HistoryEntry, ep_victim) - offsetof(HistoryEntry, from) == MOVE_FIELD_BYTES - 1);
static_assert(offsetof(Move, captured) - offsetof(Move, from) == 2 && offsetof(Move, promotion) - offsetof(Move, from) == 3 &&
              offsetof(Move, castle) - offsetof(Move, from) == 4);
static_assert(offsetof(HistoryEntry, captured) - offsetof(HistoryEntry, from) == 2 &&
              offsetof(HistoryEntry, promotion) - offsetof(HistoryEntry, from) == 3 &&
              offsetof(HistoryEntry, castle) - offsetof(HistoryEntry, from) == 4);

// A move record from plain integers (cells 0..119, codes 0..6).
constexpr Move move_record(int from, int to, int captured, int promotion, int castle, int ep_victim,
                                std::int32_t score) {
    return Move{static_cast<std::int8_t>(from),      static_cast<std::int8_t>(to),
                static_cast<std::int8_t>(captured),  static_cast<std::int8_t>(promotion),
                static_cast<std::int8_t>(castle),    static_cast<std::int8_t>(ep_victim), score};
}

// The compact move of the hash table, the killers and the principal variation.
struct ShortMove {
    std::int32_t from, to;     // from 0: no move
    std::int8_t capture_flag;  // captured code (principal variation only)
    std::int8_t piece_type;    // absolute code of the moving piece (principal variation only)
    std::int8_t promotion;     // code of the promotion piece (principal variation only)
    std::int8_t reserved;
};
static_assert(sizeof(ShortMove) == 12);

constexpr int MOVE_STACK_SIZE = 3000;
extern std::array<Move, MOVE_STACK_SIZE> move_stack;  // the lists of all plies
// The list of ply p is move_stack[ply_start[p] .. ply_start[p + 1]); a list made
// at ply 63 ends in the 65th entry.
extern std::array<std::int32_t, MAX_PLY + 1> ply_start;
extern std::int32_t move_count;  // next free record while a list is built
// Per ply, how many lists have been made there: each generator (and whoever
// rewrites a list in place) counts one more, so a reader that keeps state about
// a list (the move pick) can tell a new list from the one it knew.
extern std::array<std::uint64_t, MAX_PLY + 1> list_serial;

// Attack detection (attack.cpp). None of them changes the position.
int is_attacked(int cell, int side);  // 1 when a piece of side attacks cell
int in_check(int side);               // 1 when side's king is attacked
int last_move_legal();                // 1 when the side that just moved left its king safe
// The same answer, sooner, when the caller knows whether the side that moved was
// in check before its move (1) or not (0): out of check, a man that is not the
// king and took nothing en passant can only have opened the one line from its
// king through the square it left.
int last_move_legal(int mover_was_in_check);

// Move generation (movegen.cpp): all pseudo-legal moves of the side to move into
// the list of pos.ply, scored for ordering. The add_ helpers append at move_count.
void generate_moves();
void add_quiet_move(int from, int to);
void add_capture_move(int from, int to);
void add_promotions(int from, int to);

// Captures and queen promotions for the quiescence search (captures.cpp).
void generate_captures();

// Estimated gain, in ORDER_VALUE units, of the capture from -> to and the
// recaptures that follow (see.cpp). Leaves the board as found.
int static_exchange(int from, int to);

// Make and unmake (make_move.cpp). make_move plays move_stack[index] and pushes a
// HistoryEntry; unmake_move pops the last entry and restores every field.
void make_move(int index);
void unmake_move();

// Leaf count of the legal move tree below the position, depth plies deep
// (perft.cpp), played the way the search plays: make, last_move_legal, unmake.
// For the tools and the tests; depth + ply must stay below MAX_PLY.
std::uint64_t perft(int depth);
// True when the side to move has a legal move (perft.cpp); the list of pos.ply is
// rewritten, the position is left as found.
bool has_legal_move();
// Takes back the last game move (history_count > 0) for the console's R and
// xboard's undo and remove. Unlike unmake_move it holds when the side to move was
// changed by hand since the move (console C, xboard white and black): the side
// that made the move is to move again, with the key and en-passant square from
// before it (take_back.cpp).
void unmake_game_move();

// ---------------------------------------------------------------------------
// Notation (notation.cpp).
// ---------------------------------------------------------------------------
constexpr const char* PIECE_LETTERS_ES = " PCATDR";   // console move text and board
constexpr const char* PROMOTION_LETTERS = " pnbrqk";  // xboard promotion letter
constexpr const char* PV_PIECE_LETTERS = "  NBRQK";   // xboard thinking line

// The name of cell ("e4") in buf (at least 3 bytes); "--" for a border cell or
// one outside 21..98. Returns buf.
char* square_name(int cell, char* buf);
// Upper-cases text in place, finds the coordinate move among the generated
// moves (in Chess960 also O-O and O-O-O) and plays it. Returns 1 when played; 0 when no such move exists or it
// leaves the mover's king attacked (then the check line has been printed and
// the move taken back).
int parse_move(char* text);
// The three written forms of a move of the current position (before it is made).
// Each writes a NUL-terminated text into buf (at least 16 bytes) and returns buf.
char* console_move_text(const Move& m, char* buf);  // "Pe2-e4", "Cg1xf3", "Pe7-e8D"
char* xboard_move_text(const Move& m, char* buf);   // "e2e4", "e7e8q", Chess960 castling "O-O"
char* pv_move_text(const ShortMove& m, bool xboard, char* buf);  // "Ng1-f3 " / "g1-f3 "

// ---------------------------------------------------------------------------
// Invariant checker (position_check.cpp): nullptr when every derived field agrees
// with a recount from the board, else the name of the first field found wrong.
// ---------------------------------------------------------------------------
const char* position_fault();
