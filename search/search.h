// search/search.h: the transposition table, move ordering, the searches, think,
// time control, and the settings and state the search shares with the front ends.
#pragma once
#include <array>
#include <cstdint>

#include "position/ordering_tables.h"
#include "position/position.h"

// ---------------------------------------------------------------------------
// Scores: centipawns from the side to move's view. A side mated at ply p scores
// p - SCORE_MATE; magnitudes above MATE_BOUND are mate scores. Depths are in
// half-plies, 2 per ply.
// ---------------------------------------------------------------------------
constexpr std::int32_t SCORE_INFINITE = 32000;  // bounds every window; -32000: nothing scored yet
constexpr std::int32_t SCORE_MATE = 31999;
constexpr std::int32_t MATE_BOUND = 31900;

// ---------------------------------------------------------------------------
// Transposition table (hash_table.cpp).
// ---------------------------------------------------------------------------
constexpr std::int32_t BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3, BOUND_NONE = 4;

struct HashEntry {
    std::uint64_t key;   // full key of the position; a slot with another key is a miss
    std::int32_t bound;  // BOUND_UPPER, BOUND_LOWER or BOUND_EXACT; 0 in an empty slot
    std::int32_t depth;  // remaining depth of the search that stored it, half-plies
    std::int32_t score;  // mate scores of exact entries counted from this node
    ShortMove best_move;  // from and to only
};
static_assert(sizeof(HashEntry) == 32);

// The table's size is a power of two of slots, so the low bits of a key pick
// its slot. The default, 2^20 slots (32 MiB), is the table every search is
// tuned and fingerprinted with; an interface may ask for another size.
constexpr std::uint32_t HASH_DEFAULT_ENTRIES = 1u << 20;
// The build sets the largest size (TAVRENA_HASH_MAX_MIB): 32768, or 1024 in a browser.
constexpr std::int32_t HASH_DEFAULT_MIB = 32, HASH_MIN_MIB = 1, HASH_MAX_MIB = TAVRENA_HASH_MAX_MIB;
extern HashEntry* hash_table;      // hash_entries slots, one per key, for the whole run
extern std::uint64_t hash_entries;  // slots in hash_table (a power of two); written by set_hash_size_mib
extern std::int32_t hash_probes, hash_hits;  // statistics, reset by think
// Bounds are stored clamped to this magnitude inside the mate range, so a bound
// never reads back as a mate at some other distance; a score of this size says
// "mate" without saying in how many.
constexpr std::int32_t HASH_BOUND_CLAMP = 31744;

// Both tables (and the evaluation cache) are created once; on failure the
// program prints "Sin memoria suficiente para las hash." and exits with status 1.
// allocate_hash_tables creates whichever of them does not exist yet.
void allocate_hash_tables();
// Replaces the table by an empty one of the largest power of two of slots that
// fits in mib MiB (clamped to HASH_MIN_MIB..HASH_MAX_MIB). When that memory
// cannot be had, the old table stays as it was and the answer is false. Asking
// for the size the table already has keeps it and its contents. Called between
// searches, by the front ends.
bool set_hash_size_mib(std::int32_t mib);
void clear_hash_tables();  // every byte of both tables to 0, and no line in the store of lines
void free_hash_tables();
// Looks up the current position: sets bound to a bound code or BOUND_NONE, sets
// hash_move, returns the score (meaningful unless BOUND_NONE). alpha and beta
// are accepted and not used.
std::int32_t probe_hash(std::int32_t& bound, std::int32_t alpha, std::int32_t beta, std::int32_t depth);
void store_hash(std::int32_t score, std::int32_t alpha, std::int32_t beta, std::int32_t depth,
                const ShortMove& best_move);
// Starts loading the slot of the current position into the cache, so that the
// probe a few steps later does not wait for memory. Changes nothing.
inline void hash_prefetch() { __builtin_prefetch(&hash_table[pos.hash_key & (hash_entries - 1)]); }

// ---------------------------------------------------------------------------
// Move ordering (move_ordering.cpp). The tables the generators score with
// (hash_move, the killers, history_table, pv) are in position/ordering_tables.h.
// ---------------------------------------------------------------------------
extern std::int32_t history_max;  // largest history entry since the search began
constexpr std::int32_t HISTORY_AGE_LIMIT = 1800000;
extern std::int32_t current_move_score;  // ordering score of the last move picked

constexpr int NO_MOVE = -1;
// Index of the untried move of the current ply with the highest score (the
// earliest among equals), marked tried (score -32000; a move scored -32000 or
// less counts as tried); NO_MOVE when none is left. Between one generation of a
// ply's list and the next, its scores change only through these picks: the
// picks remember the list from one call to the next.
int pick_next_move();
void update_history(int from, int to, int amount, bool age);
void update_killers(int from, int to, int score, int captured, int promotion);
void clear_move_ordering();  // killers, history_table and history_max to 0

// ---------------------------------------------------------------------------
// Settings (search_state.cpp). The front ends write them between searches.
// ---------------------------------------------------------------------------
constexpr std::int32_t NO_TIME_LIMIT_MS = 33554432;  // 2^25 ms: depth, mate or input end it
extern std::int32_t search_time_ms;     // budget of the next search, milliseconds
extern std::int32_t max_depth;          // deepest iteration of think, plies
extern std::int32_t moves_to_go;        // moves left to the next xboard time control
extern std::uint8_t analyze_mode;       // the next searches analyse and play nothing
extern std::uint8_t ponder_enabled;     // xboard: go on searching on the opponent's time
extern std::uint8_t pondering;          // the running search is a ponder search
extern std::uint8_t position_from_fen;  // no book reply, no board after the search
// Limits a UCI interface may add; 0 means none. Written by the UCI loop before
// a search; the other front ends leave them at 0.
extern std::int64_t search_node_limit;  // stop at the first poll after this many nodes (with qnodes)
extern std::int32_t mate_limit_moves;   // only a mate in at most this many moves ends the search
// The root moves a search may play (UCI searchmoves): from, to and promotion
// of each; search_move_count 0 means every move.
constexpr int MAX_SEARCH_MOVES = 256;
extern std::array<Move, MAX_SEARCH_MOVES> search_moves;
extern std::int32_t search_move_count;

// The clock, fixed move times and several lines (search_state.cpp). The front
// ends write them before a search; they last until changed.
constexpr std::int32_t MOVE_OVERHEAD_DEFAULT_MS = 30, MOVE_OVERHEAD_MAX_MS = 5000;
constexpr std::int32_t CLOCK_REACTION_MS = 20;  // the most kept back for the search's own stop and answer
extern std::int32_t move_overhead_ms;  // kept back from the clock for the interface's own delay per move
// No search that is not a ponder search or an analysis goes on past this many
// milliseconds: the clock less the overhead. NO_TIME_LIMIT_MS: no clock to keep.
extern std::int32_t search_limit_ms;
// search_time_ms is a fixed time per move (UCI movetime): iterations start and
// go on until it is spent, and the search stops then, not earlier or later.
extern std::uint8_t fixed_move_time;
constexpr std::int32_t MULTI_PV_MAX = 64;
extern std::int32_t multi_pv;  // root moves each iteration ranks with exact scores; 1: the one best line
// The clock holds own_ms: search_limit_ms becomes the clock less the overhead
// and less the time the search needs to stop and answer (CLOCK_REACTION_MS, or
// half of what is left when that is less), and search_time_ms is cut to it
// when it is longer (a budget the clock covers stays as it is).
void clock_cap_budget(std::int64_t own_ms);

// State of the running search. think writes it at the start of every search.
extern bool stop_search;               // once set, every level returns at once
extern std::int32_t search_start_ms;   // clock at the start of the search
extern std::int32_t deadline_ms;       // search_start_ms + search_time_ms
extern std::int32_t iteration;         // iteration being searched, plies from 1
extern bool first_root_move;           // the first root move is being searched
extern bool extended_time;             // this iteration may use the whole budget
extern std::int32_t sel_depth;         // deepest ply a node of this search was entered at
// The searches poll time_to_stop when (nodes & poll_mask) is 0: every 8192
// moves made; every 1024 when a clock must be kept or a fixed time met, and
// every 64 under a node limit, which must end close to its count. The input is
// asked every 8192 moves made in any case.
constexpr std::int32_t POLL_MASK = 8191, CLOCK_POLL_MASK = 1023, NODE_LIMIT_POLL_MASK = 63;
extern std::int32_t poll_mask;
// What the search leaves for a UCI interface. best_root_move: the move to play
// (from 0 when there is none: no legal move, or no search ran). ponder_move: the
// reply expected to it, from the last line reported (from 0 when none).
extern Move best_root_move;
extern ShortMove ponder_move;
// Set by the bench: think prints nothing and no input ends its searches, so
// only the depth limit does. Off for the programs.
extern bool search_quiet;

// ---------------------------------------------------------------------------
// The principal variation (principal_variation.cpp). pv (position/ordering_tables.h)
// is the line the move generators order by: it ends where the search ended it,
// at a table hit too. whole_pv is the same line carried on through those hits
// with the line the table's score came from, as a UCI interface is shown it.
// Each search node empties both rows of its ply as it starts (pv_clear_row).
// ---------------------------------------------------------------------------
// Row p: the best line from ply p, ended by from == 0; row 0 is the root's.
extern std::array<std::array<ShortMove, MAX_PLY + 1>, MAX_PLY + 1> whole_pv;
inline void pv_clear_row(int ply) {
    pv[ply][0].from = 0;
    whole_pv[ply][0].from = 0;
}
void update_pv(const Move& m);  // m (already taken back) + row ply + 1 into row ply, in both tables
// The same in whole_pv only, for a move whose score is the bound of the node's
// window: fail-soft, that score is the value the search gave the node (a
// re-search above or below a bound is often answered exactly by the bound), so
// its line is the node's line. The line a node returns with is then the one
// its score came from; pv, and with it the move order, stays as it was.
void whole_pv_update(const Move& m);
// The lines of exact scores, kept apart from the transposition table so that
// a full table does not lose them: a node that ends with an exact score saves
// its whole line under the position's key (pv_store_save), and a node that
// takes an exact score from the table takes the line saved for its position
// into its whole_pv row (pv_store_load; an empty row when none is kept). One
// slot per key, the newest line replacing the old. Neither changes the search.
void pv_store_save();
void pv_store_load();
void pv_store_clear();  // every slot empty; clear_hash_tables calls it

// Statistics of one search, reset by think and printed in its statistics block.
extern std::int32_t nodes, qnodes;
extern std::int32_t razor_count, static_null_count, null_tries, null_successes;
extern std::int32_t futility_count, lmr_count, check_extension_count, extension_count;
// Adds one to a counter that a long analysis can run past 2^31: it wraps the
// way a 32-bit counter does instead of overflowing.
inline void count_one(std::int32_t& counter) {
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
}

// ---------------------------------------------------------------------------
// The searches.
// ---------------------------------------------------------------------------
// Build switches: all on.
constexpr bool use_razoring = true, use_static_null = true, use_null_move = true;
constexpr bool use_futility = true, use_lmr = true, use_reply_search = true;

extern std::array<std::uint8_t, MAX_PLY + 1> check_at;  // per ply: side to move was in check
extern ShortMove last_best_move;  // the move that last improved any node's best score

// Main search below ply 1 (search.cpp). check_state: 0 not in check, 1 in check, 2 unknown.
std::int32_t search(std::int32_t alpha, std::int32_t beta, std::int32_t depth, std::int32_t null_ok,
                    std::int32_t check_state);
// Rules of the main search, on their own so that tests can hold them against
// their tables. advanced_pawn_move: m has been made; a pawn now on its seventh
// rank, or on its sixth with no enemy pawn in front (such moves are never
// pruned or reduced). null_move_reduction: R in plies. late_move_reduction: in
// half-plies, for the k-th legal move. search_extension: in half-plies, for m
// just made from a node of the given kind and depth; it counts check extensions.
bool advanced_pawn_move(const Move& m);
std::int32_t null_move_reduction(std::int32_t depth, std::int32_t eval, std::int32_t beta);
std::int32_t late_move_reduction(std::int32_t depth, std::int32_t k);
std::int32_t search_extension(const Move& m, std::int32_t gives_check, bool pv_node, std::int32_t depth);
// The principal-variation test of a later move: when its first (narrow or
// reduced) score beats alpha, search it again at full depth with the null window,
// and once more with the full window when it lands inside (alpha, beta).
std::int32_t verify_later_move(std::int32_t score, std::int32_t alpha, std::int32_t beta, std::int32_t depth,
                               std::int32_t gives_check);
// The opponent's replies at ply 1 (reply_search.cpp).
std::int32_t search_reply(std::int32_t alpha, std::int32_t beta, std::int32_t depth);
// Captures and queen promotions below the horizon (quiesce.cpp). check_state:
// 0 not in check, 1 in check, 2 unknown (as for search).
std::int32_t quiesce(std::int32_t alpha, std::int32_t beta, std::int32_t depth, std::int32_t check_state = 2);

// ---------------------------------------------------------------------------
// The opening book (book.cpp): six built-in replies to the first move, or a
// book file in Polyglot's format, which replaces them once named.
// ---------------------------------------------------------------------------
// Settings. The front ends write them between searches.
extern std::uint8_t book_enabled;  // OwnBook: 0 plays no book move at all, not even a built-in one (1 at start)
extern std::uint8_t book_best;     // BookBest: the file's heaviest move, instead of a draw by weight (0 at start)
constexpr int BOOK_PATH_SIZE = 4096;  // longest file name, with its NUL
// Names the book file and reads it through to check it: a regular file, whole
// 16-byte records, keys in order. A file that fails prints one message naming
// it, and leaves no book: the engine then searches every move. "" forgets the
// file (the built-in replies again). Either way the book is open again for the
// current game. Returns 1 when the file can be used or none was named.
int book_open(const char* path);
const char* book_path();  // the file named last, "" when none
void book_new_game();     // new_game and load_fen, once the game's first position is set up
// A protocol has begun: when the file named could not be used, its message once
// more, in the protocol's words (the first went to the console).
void book_say_fault_again();
// The same seed, the same draws among book moves; 0 draws the seed from the
// clock (the default).
void book_seed(std::uint32_t seed);
std::uint32_t book_seed_given();  // the seed of the last book_seed, 0 when none
// think's first look, with the root list of ply 0 generated: the index of the
// root move the book plays here, or -1 to search. A file is looked up only for
// a game move (not in analysis, not while pondering), and once a position of a
// game is not in it, not again in that game's line: not after later moves, and
// not when the same game is set up again with them (a new game, or a take-back
// to before that position, looks again). A file that turns out bad
// (unreadable, a book move not legal here) is reported and set aside. Makes and
// unmakes root moves; leaves the position as found.
int book_move_index();
// The book file's moves for the current position, in the file's order, with
// the root list of ply 0 generated: their root-list indices and weights. Returns
// their number, 0 when the position is not in the file, -1 when there is no
// usable file or it turns out bad here (reported; the file is set aside). A
// position has fewer legal moves than BOOK_MOVES_MAX; records beyond it are not read.
struct BookMove {
    std::int32_t root_index;  // into move_stack from ply_start[0]
    std::int32_t weight;      // the record's weight, 0..65535
};
constexpr int BOOK_MOVES_MAX = 256;
int book_file_moves(std::array<BookMove, BOOK_MOVES_MAX>& moves);
// What the last book_move_index found, for think's note: 1 when its move came
// from the file, with that move's weight and the weight of all the position's moves.
extern std::uint8_t book_move_from_file;
extern std::int32_t book_move_weight, book_total_weight;

// Iterative deepening at the root (think.cpp): searches, prints, plays its move.
void think();
// Root move i (of the root list, ply 0) searched with the window (alpha, beta)
// at depth half-plies, from the root's view; the position is left as found.
std::int32_t search_root_move(int i, std::int32_t alpha, std::int32_t beta, std::int32_t depth);
void print_root_move(int index);
// bound: BOUND_EXACT, or the kind of bound the score is (UCI marks it).
// multipv_rank: the line's rank among several (1 the best), 0 when the search
// ranks one line only. Once the search is stopped, UCI is told only a line
// marked BOUND_LOWER (a bound proved before the stop); the other interfaces
// get an empty line.
void print_thinking_line(int depth, int score, int bound = BOUND_EXACT, int multipv_rank = 0);

// Time control (time_control.cpp): true when the running search must stop.
bool time_to_stop();
// The budget of one move from the engine's clock, as the protocols' clocks
// give it: own_ms and opponent_ms on the clocks, the increment, and the moves
// left until the next time control (0: none). Without a control the budget is
// a 30th of the clock (a 40th when behind the opponent) plus half the
// increment; with one it is the clock shared over the moves left (at most
// 30), half of it for the last move. Clamped to 0..NO_TIME_LIMIT_MS.
std::int32_t clock_budget_ms(std::int64_t own_ms, std::int64_t opponent_ms, std::int64_t increment_ms,
                             std::int32_t moves_left);

// ---------------------------------------------------------------------------
// Playing at a chosen strength (strength.cpp). Off by default; then the search
// is the engine's full one, untouched.
// ---------------------------------------------------------------------------
constexpr std::int32_t STRENGTH_ELO_MIN = 1000, STRENGTH_ELO_MAX = 2400;
constexpr std::int32_t STRENGTH_ELO_DEFAULT = (STRENGTH_ELO_MIN + STRENGTH_ELO_MAX) / 2;
// Settings. The front ends and the command line write them between searches.
extern bool strength_limited;       // play at strength_elo (UCI_LimitStrength, --elo)
extern std::int32_t strength_elo;   // the strength asked for, STRENGTH_ELO_MIN..STRENGTH_ELO_MAX
std::int32_t strength_clamp_elo(std::int64_t elo);  // into STRENGTH_ELO_MIN..STRENGTH_ELO_MAX
// The same seed, the same choices in the same games; 0 draws one from the clock
// (the default).
void strength_seed(std::uint32_t seed);
std::uint32_t strength_seed_given();  // the seed of the last strength_seed, 0 when none
// think brackets its root search with these. With a strength set (and not in
// analysis), begin holds the root search to one iteration, or for the strongest
// levels to their depth and node budget (the very strongest evaluate with the
// network; any other search evaluates as network_chosen says); end, given
// whether the root search found a legal move, deepens over the root moves to
// the level's depth within its node budget, puts the move chosen at the front
// of the root list, its score in *score and its expected reply in ponder_move,
// and gives back the depth and node limits as they were. Without a strength
// both leave the search as it is.
void strength_begin_search();
void strength_end_search(bool searched, std::int32_t* score);

// ---------------------------------------------------------------------------
// xboard input during a search (input_poll.cpp).
// ---------------------------------------------------------------------------
constexpr int XBOARD_LINE_SIZE = 256;  // 255 characters with the line end; longer lines come in pieces
// Polled by time_to_stop in xboard mode before the deadline: looks at the input
// that has arrived and says whether it ends the running search.
bool xboard_input_stops_search();
// Set by the poll when it took in an "exit" during an analysis; the xboard loop
// ends analysis once think has returned.
extern bool exit_seen_in_analysis;
// The words of a command line, as the poll and the xboard loop sort them.
// first_word: the first blank-separated word of text into word (bounded, empty
// when there is none); returns the text after it.
const char* first_word(const char* text, char* word, int size);
bool is_no_op(const char* word);         // a command this engine ignores
bool looks_like_move(const char* word);  // its first four characters name two squares (Chess960: or O-O, O-O-O)
bool changes_game(const char* word);     // a running search must end so that the loop handles it

// ---------------------------------------------------------------------------
// UCI input during a search (input_poll.cpp). The UCI loop sets uci_searching
// around think and clears the flags before it.
// ---------------------------------------------------------------------------
extern bool uci_searching;       // think is running a UCI search
extern bool uci_ponder_search;   // the search of this go is a ponder search (go ponder)
extern bool uci_stop_seen;       // stop arrived: the answer is due now
extern bool uci_quit_seen;       // quit arrived: the program ends once the search has unwound
extern bool uci_ponderhit_seen;  // ponderhit arrived
extern std::int32_t uci_ponder_budget_ms;  // the budget a ponder search gets at ponderhit
// Goes through the whole lines waiting in the input: answers isready with
// readyok at once, turns a ponder search into a timed one at ponderhit (from
// then on the budget runs), takes stop and quit out. Every other line stays for
// the loop. True when the search is to end: stop, quit, a ponderhit once the
// search is over, the end of input, or a full buffer.
bool uci_urgent_input();
// Polled by time_to_stop in UCI mode before the deadline.
bool uci_input_stops_search();

// ---------------------------------------------------------------------------
// What a UCI interface is told of a search (uci_report.cpp): the running
// lines, and a closing line right before the bestmove, whatever ended the
// search. think keeps the last line it reported and the totals at its end.
// ---------------------------------------------------------------------------
void uci_report_begin();               // think, as a search starts: nothing to tell yet
void uci_report_no_moves(bool mated);  // think: the root has no legal move
void uci_report_end();                 // think: the search is over; its nodes and time are taken now
// "info depth ... pv ..." for the line of whole_pv row 0 with its score, marked as
// the bound it is, with its rank among several lines (0: one line only). The
// line of rank 0 or 1 is the one the closing line repeats.
void uci_print_line(int depth, int score, int bound, int multipv_rank);
// A level of play chose another move than the best line's: the closing line
// tells that move, its score at depth plies and the reply expected (from 0: none).
void uci_report_choice(int depth, int score, const Move& m, const ShortMove& reply);
// The UCI loop, right before bestmove (best_root_move): after a search, its
// last line again with the totals of the whole search, or when that line does
// not begin with the move to be played (or no line was whole), that move
// unscored; for a root without a legal move "info depth 0 score mate 0"
// (mated) or "info depth 0 score cp 0" (stalemate); nothing after a book move
// or when no search ran.
void uci_print_closing_line();
// The score as a UCI interface reads it, appended to text (size bytes with its
// NUL): " score mate N" (N moves, negative when the side to move is mated), "
// score cp N", or nothing when the score says "mate" but no distance is known:
// a table bound clamped inside the mate range, unless line (a principal
// variation from the root, ended by from 0) ends in mate, whose length is then
// the distance. Plays line on the position and takes it back.
void uci_score_text(int score, const ShortMove* line, char* text, int size);

// ---------------------------------------------------------------------------
// Several lines at the root (multipv.cpp).
// ---------------------------------------------------------------------------
// One iteration at depth (half-plies) when multi_pv > 1, over the root list of
// ply 0 with its legal_moves legal moves: the root moves are searched so that
// the best min(multi_pv, legal_moves) of them have exact scores. Those then
// stand first in the root list, best first, the others after them in their old
// order; pv and whole_pv row 0 hold the best one's line, and each line has been printed
// (print_thinking_line with its rank). Returns false when the search was
// stopped: the list and both rows 0 are then as they were. *best_score: the best
// score; *leader_changed: whether another move than before leads the list.
bool multipv_iteration(std::int32_t depth, std::int32_t legal_moves, std::int32_t* best_score,
                       bool* leader_changed);
