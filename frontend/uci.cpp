// frontend/uci.cpp: the UCI protocol on standard input and output.
//
// An interface sends the whole game with every position command and starts each
// search with go; the engine answers with info lines while it searches and a
// bestmove line at the end, and plays nothing on its own board. While think
// runs, the search polls uci_input_stops_search: stop, quit, isready and
// ponderhit act at once, every other line waits in the input buffer and is
// handled in its turn once the search is over.
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "position/position.h"
#include "search/search.h"

namespace {

constexpr int TOKEN_SIZE = 128;   // one word of a command; longer words are cut
constexpr std::int64_t NUMBER_LIMIT = 1000000000000000LL;  // numbers are clamped to +-1e15

// ---------------------------------------------------------------------------
// Options. One row per option, in the order the interface lists them; a new
// option is a new row and a case in set_option.
// ---------------------------------------------------------------------------
enum class OptionId {
    HASH, CLEAR_HASH, PONDER, OWN_BOOK, BOOK_FILE, BOOK_RANDOM, BOOK_BEST,
    MOVE_OVERHEAD, MULTI_PV, CHESS960,
    LIMIT_STRENGTH, ELO, STRENGTH_RANDOM, THREADS, USE_NETWORK, EVAL_FILE,
};
enum class OptionKind { SPIN, BUTTON, CHECK, STRING };

struct UciOption {
    OptionId id;
    const char* name;
    OptionKind kind;
    const char* default_value;  // as the option line shows it (the book's show their current value)
    std::int32_t min, max;      // spin options only
};

constexpr std::array<UciOption, 16> UCI_OPTIONS = {{
    {OptionId::HASH, "Hash", OptionKind::SPIN, "32", HASH_MIN_MIB, HASH_MAX_MIB},
    // The search is single-threaded; testers' scripts set the option for every engine.
    {OptionId::THREADS, "Threads", OptionKind::SPIN, "1", 1, 1},
    {OptionId::CLEAR_HASH, "Clear Hash", OptionKind::BUTTON, "", 0, 0},
    {OptionId::PONDER, "Ponder", OptionKind::CHECK, "false", 0, 0},
    {OptionId::OWN_BOOK, "OwnBook", OptionKind::CHECK, "true", 0, 0},
    {OptionId::BOOK_FILE, "BookFile", OptionKind::STRING, "<empty>", 0, 0},
    {OptionId::BOOK_RANDOM, "BookRandom", OptionKind::SPIN, "0", 0, 2147483647},
    {OptionId::BOOK_BEST, "BookBest", OptionKind::CHECK, "false", 0, 0},
    // The clock and the lines.
    {OptionId::MOVE_OVERHEAD, "Move Overhead", OptionKind::SPIN, "30", 0, MOVE_OVERHEAD_MAX_MS},
    {OptionId::MULTI_PV, "MultiPV", OptionKind::SPIN, "1", 1, MULTI_PV_MAX},
    {OptionId::CHESS960, "UCI_Chess960", OptionKind::CHECK, "false", 0, 0},
    // The strength of play (search/strength.cpp); they show what the command line set.
    {OptionId::LIMIT_STRENGTH, "UCI_LimitStrength", OptionKind::CHECK, "false", 0, 0},
    {OptionId::ELO, "UCI_Elo", OptionKind::SPIN, "", STRENGTH_ELO_MIN, STRENGTH_ELO_MAX},
    {OptionId::STRENGTH_RANDOM, "StrengthRandom", OptionKind::SPIN, "0", 0, 2147483647},
    // The evaluation (eval/network.cpp); they show what the command line set.
    {OptionId::USE_NETWORK, "UseNetwork", OptionKind::CHECK, "false", 0, 0},
    {OptionId::EVAL_FILE, "EvalFile", OptionKind::STRING, "<empty>", 0, 0},
}};
// An empty string option as interfaces write it.
constexpr const char* EMPTY_STRING_VALUE = "<empty>";
static_assert(HASH_DEFAULT_MIB == 32 && MOVE_OVERHEAD_DEFAULT_MS == 30);

// ---------------------------------------------------------------------------
// State of the loop.
// ---------------------------------------------------------------------------
bool debug_mode = false;      // debug on: unknown commands are answered with an info string
bool ponder_option = false;   // the Ponder option; the interface decides when to ponder

// The game as the last position command set it up: "startpos" or the FEN text
// it started from, and the moves since are the game's history.
char game_base[UCI_LINE_SIZE] = "startpos";

// ---------------------------------------------------------------------------
// Words and numbers.
// ---------------------------------------------------------------------------
// The next blank-separated word of *text into word (cut to size), and *text
// moved past it. False when no word is left.
bool next_token(const char*& text, char* word, int size) {
    text = first_word(text, word, size);
    return word[0] != '\0';
}

// A decimal number, with an optional sign, clamped to +-NUMBER_LIMIT. False
// when word is not one.
bool read_number(const char* word, std::int64_t& value) {
    const char* p = word;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    std::int64_t n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (n < NUMBER_LIMIT) n = n * 10 + (*p - '0');
    if (*p != '\0') return false;
    if (n > NUMBER_LIMIT) n = NUMBER_LIMIT;
    value = negative ? -n : n;
    return true;
}

std::int64_t clamp(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value < low ? low : value > high ? high : value;
}

bool same_text_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// ---------------------------------------------------------------------------
// Moves in UCI notation: e2e4, e7e8q, castling as the king's move (e1g1); with
// UCI_Chess960 as the king taking its own rook (e1h1), the squares of the
// engine's castling move then.
// ---------------------------------------------------------------------------
// The squares and promotion of text into m; false when text is not of that form.
bool read_uci_move(const char* text, Move& m) {
    const std::size_t length = std::strlen(text);
    if (length != 4 && length != 5) return false;
    auto cell = [](char file, char rank) {
        return file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8' ? (file - 'a' + 1) + 10 * (rank - '0' + 1)
                                                                         : 0;
    };
    m = Move{};
    m.from = cell(text[0], text[1]);
    m.to = cell(text[2], text[3]);
    if (m.from == 0 || m.to == 0) return false;
    if (length == 5) {
        const char* at = std::strchr(PROMOTION_LETTERS, text[4]);
        if (at == nullptr || text[4] == ' ' || text[4] == 'p' || text[4] == 'k') return false;
        m.promotion = static_cast<std::int32_t>(at - PROMOTION_LETTERS);
    }
    return true;
}

// Index in the move list of the current ply of the move with m's squares and
// promotion, or -1.
int find_move(const Move& m) {
    generate_moves();
    for (int i = ply_start[pos.ply]; i < ply_start[pos.ply + 1]; ++i)
        if (move_stack[i].from == m.from && move_stack[i].to == m.to && move_stack[i].promotion == m.promotion)
            return i;
    return -1;
}

// Plays m as a game move when it is legal here; false (and nothing changed) when not.
bool play_game_move(const Move& m) {
    if (game_too_long()) return false;
    pos.ply = 0;
    const int index = find_move(m);
    if (index < 0) return false;
    make_move(index);
    pos.ply = 0;
    if (last_move_legal()) return true;
    unmake_move();
    pos.ply = 0;
    return false;
}

void print_move(const char* label, const Move& m) {
    char from[3], to[3];
    std::printf("%s%s%s", label, square_name(m.from, from), square_name(m.to, to));
    if (m.promotion >= KNIGHT && m.promotion <= QUEEN) std::printf("%c", PROMOTION_LETTERS[m.promotion]);
}

// ---------------------------------------------------------------------------
// uci, setoption.
// ---------------------------------------------------------------------------
// The default an option line shows. The book's options show what the command
// line set, so an interface that sends every option back keeps it.
const char* shown_default(const UciOption& o, char* buf, int size) {
    switch (o.id) {
        case OptionId::OWN_BOOK: return book_enabled ? "true" : "false";
        case OptionId::BOOK_FILE: return book_path()[0] != '\0' ? book_path() : EMPTY_STRING_VALUE;
        case OptionId::BOOK_RANDOM: std::snprintf(buf, static_cast<std::size_t>(size), "%u", book_seed_given()); return buf;
        case OptionId::BOOK_BEST: return book_best ? "true" : "false";
        case OptionId::LIMIT_STRENGTH: return strength_limited ? "true" : "false";
        case OptionId::ELO: std::snprintf(buf, static_cast<std::size_t>(size), "%d", strength_elo); return buf;
        case OptionId::STRENGTH_RANDOM: std::snprintf(buf, static_cast<std::size_t>(size), "%u", strength_seed_given()); return buf;
        case OptionId::USE_NETWORK: return network_chosen ? "true" : "false";
        case OptionId::EVAL_FILE: return network_file_name()[0] != '\0' ? network_file_name() : EMPTY_STRING_VALUE;
        default: return o.default_value;
    }
}

void print_identity() {
    std::printf("id name Tavrena II 1.30\n");
    std::printf("id author Tavrena developers\n");
    for (const UciOption& o : UCI_OPTIONS) {
        char buf[16];
        const char* value = shown_default(o, buf, sizeof buf);
        switch (o.kind) {
            case OptionKind::SPIN:
                std::printf("option name %s type spin default %s min %d max %d\n", o.name, value, o.min, o.max);
                break;
            case OptionKind::BUTTON: std::printf("option name %s type button\n", o.name); break;
            case OptionKind::CHECK: std::printf("option name %s type check default %s\n", o.name, value); break;
            case OptionKind::STRING: std::printf("option name %s type string default %s\n", o.name, value); break;
        }
    }
    std::printf("uciok\n");
}

// UCI_Chess960: the rules of the positions from now on. The game on the board
// was set up by the old rules, so the next position command sets up afresh.
void set_chess960(bool on) {
    chess960 = on;
    game_base[0] = '\0';
}

void set_hash_option(std::int64_t mib) {
    const std::int64_t old_mib = static_cast<std::int64_t>((hash_entries * sizeof(HashEntry)) >> 20);
    mib = clamp(mib, HASH_MIN_MIB, HASH_MAX_MIB);
    if (!set_hash_size_mib(static_cast<std::int32_t>(mib)))
        std::printf("info string Not enough memory for a hash table of %lld MiB; it keeps its %lld MiB\n",
                    static_cast<long long>(mib), static_cast<long long>(old_mib));
}

// EvalFile: the network file to evaluate with, <empty> for the built-in one.
// One that cannot be used is refused with a line, and the network stays.
void set_eval_file(const char* path) {
    char error[320];
    if (!network_load_file(path, error, sizeof error))
        std::printf("info string EvalFile not used, the network stays as it was: %s\n", error);
}

// setoption name NAME [value VALUE]: the name may hold blanks and is read
// without regard to case; so is a check option's value.
void set_option(const char* args) {
    char word[TOKEN_SIZE], name[UCI_LINE_SIZE] = "", value[UCI_LINE_SIZE] = "";
    const char* p = args;
    if (!next_token(p, word, TOKEN_SIZE) || std::strcmp(word, "name") != 0) {
        std::printf("info string setoption needs a name\n");
        return;
    }
    while (next_token(p, word, TOKEN_SIZE)) {
        if (std::strcmp(word, "value") == 0) {
            while (*p == ' ' || *p == '\t') ++p;
            std::snprintf(value, sizeof value, "%s", p);  // the rest of the line, blanks and all
            break;
        }
        if (name[0] != '\0') std::strncat(name, " ", sizeof name - std::strlen(name) - 1);
        std::strncat(name, word, sizeof name - std::strlen(name) - 1);
    }
    for (std::size_t n = std::strlen(value); n > 0 && (value[n - 1] == ' ' || value[n - 1] == '\t');) value[--n] = '\0';

    const UciOption* option = nullptr;
    for (const UciOption& o : UCI_OPTIONS)
        if (same_text_ignoring_case(o.name, name)) option = &o;
    if (option == nullptr) {
        std::printf("info string No such option: %s\n", name);
        return;
    }
    std::int64_t number = 0;
    bool check = false;
    switch (option->kind) {
        case OptionKind::SPIN:
            if (!read_number(value, number)) {
                std::printf("info string %s needs a number from %d to %d\n", option->name, option->min, option->max);
                return;
            }
            number = clamp(number, option->min, option->max);
            break;
        case OptionKind::CHECK:
            if (!same_text_ignoring_case(value, "true") && !same_text_ignoring_case(value, "false")) {
                std::printf("info string %s needs true or false\n", option->name);
                return;
            }
            check = same_text_ignoring_case(value, "true");
            break;
        case OptionKind::BUTTON: break;
        case OptionKind::STRING:
            if (same_text_ignoring_case(value, EMPTY_STRING_VALUE)) value[0] = '\0';
            break;
    }
    switch (option->id) {
        case OptionId::HASH: set_hash_option(number); break;
        case OptionId::CLEAR_HASH: clear_hash_tables(); break;
        case OptionId::PONDER: ponder_option = check; break;
        case OptionId::OWN_BOOK: book_enabled = check ? 1 : 0; break;
        case OptionId::BOOK_FILE: book_open(value); break;
        case OptionId::BOOK_RANDOM: book_seed(static_cast<std::uint32_t>(number)); break;  // 0: from the clock
        case OptionId::BOOK_BEST: book_best = check ? 1 : 0; break;
        case OptionId::MOVE_OVERHEAD: move_overhead_ms = static_cast<std::int32_t>(number); break;
        case OptionId::MULTI_PV: multi_pv = static_cast<std::int32_t>(number); break;
        case OptionId::CHESS960: set_chess960(check); break;
        case OptionId::LIMIT_STRENGTH: strength_limited = check; break;
        case OptionId::ELO: strength_elo = strength_clamp_elo(number); break;
        case OptionId::STRENGTH_RANDOM: strength_seed(static_cast<std::uint32_t>(number)); break;  // 0: from the clock
        case OptionId::THREADS: break;
        case OptionId::USE_NETWORK: network_chosen = check; break;
        case OptionId::EVAL_FILE: set_eval_file(value); break;
    }
}

// ---------------------------------------------------------------------------
// position.
// ---------------------------------------------------------------------------
// A FEN text as the position starts from; false (the position and the game as
// they were, a line said) when the engine cannot play from it.
bool set_up_fen(const char* fen) {
    if (!try_load_fen(fen)) {
        std::printf("info string Illegal position, the last one stays: %s\n", fen);
        return false;
    }
    return true;
}

// position startpos|fen FEN [moves M1 M2 ...]. When the base is the game's own
// and the moves begin with the game's moves, the game goes on from there (moves
// the interface took back are taken back), so the hash table keeps what it
// learnt; otherwise the game is set up afresh.
void set_position(const char* args) {
    char word[TOKEN_SIZE];
    static char base[UCI_LINE_SIZE];
    const char* p = args;
    if (!next_token(p, word, TOKEN_SIZE)) {
        std::printf("info string position needs startpos or fen\n");
        return;
    }
    if (std::strcmp(word, "startpos") == 0) {
        std::snprintf(base, sizeof base, "startpos");
    } else if (std::strcmp(word, "fen") == 0) {
        // The FEN's fields, up to the word moves, joined by single blanks.
        base[0] = '\0';
        for (const char* before = p; next_token(p, word, TOKEN_SIZE); before = p) {
            if (std::strcmp(word, "moves") == 0) {
                p = before;
                break;
            }
            if (base[0] != '\0') std::strncat(base, " ", sizeof base - std::strlen(base) - 1);
            std::strncat(base, word, sizeof base - std::strlen(base) - 1);
        }
        if (base[0] == '\0') {
            std::printf("info string position fen needs a FEN\n");
            return;
        }
    } else {
        std::printf("info string position needs startpos or fen, not %s\n", word);
        return;
    }
    // Anything between the position and the word moves is no part of either.
    bool moves_follow = false;
    while (next_token(p, word, TOKEN_SIZE))
        if (std::strcmp(word, "moves") == 0) {
            moves_follow = true;
            break;
        }

    // Go on with the game, or start it afresh.
    int common = 0;  // game moves the list begins with
    if (std::strcmp(base, game_base) == 0) {
        const char* q = p;
        Move m;
        while (moves_follow && common < pos.history_count && next_token(q, word, TOKEN_SIZE) &&
               read_uci_move(word, m) && pos.history[common].from == m.from && pos.history[common].to == m.to &&
               pos.history[common].promotion == m.promotion)
            ++common;
        while (pos.history_count > common) unmake_game_move();
        pos.ply = 0;
    } else if (std::strcmp(base, "startpos") == 0) {
        new_game();
    } else if (!set_up_fen(base)) {
        return;
    }
    std::snprintf(game_base, sizeof game_base, "%s", base);

    // The moves the game does not hold yet.
    for (int i = 0; moves_follow && next_token(p, word, TOKEN_SIZE); ++i) {
        if (i < common) continue;
        Move m;
        if (!read_uci_move(word, m) || !play_game_move(m)) {
            std::printf(game_too_long() ? "info string The game is too long; the moves from %s on are not played\n"
                                        : "info string Illegal move %s; the moves from it on are not played\n",
                        word);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// go and its end.
// ---------------------------------------------------------------------------
// go infinite and go ponder may not answer before stop (or ponderhit) even when
// their search ends by itself: wait for it, answering isready meanwhile.
void wait_for_stop() {
    while (!uci_urgent_input())
        if (!input_wait_more()) return;
}

// The reply expected to the best move, when it is a legal one there.
bool ponder_move_legal(const Move& best) {
    if (ponder_move.from == 0) return false;
    Move reply{};
    reply.from = ponder_move.from;
    reply.to = ponder_move.to;
    reply.promotion = ponder_move.promotion;
    pos.ply = 0;
    const int index = find_move(best);
    if (index < 0) return false;
    make_move(index);
    bool legal = false;
    if (last_move_legal()) {
        const int reply_index = find_move(reply);
        if (reply_index >= 0) {
            make_move(reply_index);
            legal = last_move_legal();
            unmake_move();
        }
    }
    unmake_move();
    pos.ply = 0;
    return legal;
}

// No reply in the line: the table's move for the position after the best
// move, when the table holds one (it is checked like any ponder move).
void ponder_move_from_table(const Move& best) {
    ponder_move = ShortMove{};
    pos.ply = 0;
    const int index = find_move(best);
    if (index < 0) return;
    make_move(index);
    std::int32_t bound;
    probe_hash(bound, 0, 0, 0);
    ponder_move.from = hash_move.from;
    ponder_move.to = hash_move.to;
    unmake_move();
    pos.ply = 0;
}

struct GoLimits {
    std::int64_t time[2] = {-1, -1};      // wtime, btime (ms); -1 when not given
    std::int64_t increment[2] = {0, 0};   // winc, binc (ms)
    std::int64_t moves_to_go = 0, depth = -1, nodes = 0, move_time = -1, mate = 0;
    bool infinite = false, ponder = false;
};

// The words of go into limits; searchmoves fills the search's root move list.
void read_go(const char* args, GoLimits& g) {
    char word[TOKEN_SIZE], number_word[TOKEN_SIZE];
    const char* p = args;
    search_move_count = 0;
    bool in_search_moves = false;
    while (next_token(p, word, TOKEN_SIZE)) {
        Move m;
        if (in_search_moves && read_uci_move(word, m)) {
            if (search_move_count < MAX_SEARCH_MOVES) search_moves[search_move_count++] = m;
            continue;
        }
        in_search_moves = false;
        if (std::strcmp(word, "infinite") == 0) {
            g.infinite = true;
        } else if (std::strcmp(word, "ponder") == 0) {
            g.ponder = true;
        } else if (std::strcmp(word, "searchmoves") == 0) {
            in_search_moves = true;
        } else {
            std::int64_t* target = std::strcmp(word, "wtime") == 0       ? &g.time[0]
                                   : std::strcmp(word, "btime") == 0     ? &g.time[1]
                                   : std::strcmp(word, "winc") == 0      ? &g.increment[0]
                                   : std::strcmp(word, "binc") == 0      ? &g.increment[1]
                                   : std::strcmp(word, "movestogo") == 0 ? &g.moves_to_go
                                   : std::strcmp(word, "depth") == 0     ? &g.depth
                                   : std::strcmp(word, "nodes") == 0     ? &g.nodes
                                   : std::strcmp(word, "movetime") == 0  ? &g.move_time
                                   : std::strcmp(word, "mate") == 0      ? &g.mate
                                                                         : nullptr;
            const char* before = p;
            if (target == nullptr) {
                if (debug_mode) std::printf("info string Unknown word in go: %s\n", word);
            } else if (!next_token(p, number_word, TOKEN_SIZE) || !read_number(number_word, *target)) {
                std::printf("info string go %s needs a number\n", word);
                p = before;
            } else if ((target == &g.time[0] || target == &g.time[1]) && *target < 0) {
                // A clock already below zero (an interface's own lag can put it
                // there) is still a clock: it has nothing left, not no limit.
                *target = 0;
            }
        }
    }
    // Moves of the list that are not legal here are left out; a list with none
    // left restricts nothing.
    int kept = 0;
    for (int i = 0; i < search_move_count; ++i) {
        pos.ply = 0;
        const int index = find_move(search_moves[i]);
        bool legal = false;
        if (index >= 0) {
            make_move(index);
            legal = last_move_legal();
            unmake_move();
        }
        pos.ply = 0;
        if (legal) {
            search_moves[kept++] = search_moves[i];
        } else {
            print_move("info string searchmoves: not a legal move here: ", search_moves[i]);
            std::printf("\n");
        }
    }
    search_move_count = kept;
}

// The search settings of one go, by the rules the xboard clock follows.
void set_search_limits(const GoLimits& g) {
    const int own = pos.side_to_move == WHITE ? 0 : 1;
    max_depth = g.depth >= 0 ? static_cast<std::int32_t>(clamp(g.depth, 0, MAX_PLY)) : 60;
    search_node_limit = g.nodes > 0 ? g.nodes : 0;
    mate_limit_moves = g.mate > 0 ? static_cast<std::int32_t>(clamp(g.mate, 1, MAX_PLY)) : 0;
    moves_to_go = g.moves_to_go > 0 ? static_cast<std::int32_t>(clamp(g.moves_to_go, 1, 100000)) : 20;
    analyze_mode = g.infinite ? 1 : 0;  // no book, nothing but the stop ends it
    ponder_enabled = 0;
    fixed_move_time = g.move_time >= 0 ? 1 : 0;
    search_limit_ms = NO_TIME_LIMIT_MS;
    const std::int64_t own_ms = g.time[own] > 0 ? g.time[own] : 0;
    if (g.move_time >= 0) {
        search_time_ms = static_cast<std::int32_t>(clamp(g.move_time, 0, NO_TIME_LIMIT_MS));
    } else if (g.time[own] >= 0 && !g.infinite) {
        const std::int64_t opponent_ms = g.time[1 - own] >= 0 ? g.time[1 - own] : own_ms;
        search_time_ms = clock_budget_ms(own_ms, opponent_ms, g.increment[own],
                                         g.moves_to_go > 0 ? moves_to_go : 0);
    } else {
        search_time_ms = NO_TIME_LIMIT_MS;  // depth, nodes, mate, infinite, or nothing given
    }
    // Whatever the budget, the clock, when one is given, is never overrun.
    if (g.time[own] >= 0 && !g.infinite) clock_cap_budget(own_ms);
    // A ponder search runs unlimited until ponderhit gives it the budget.
    pondering = g.ponder ? 1 : 0;
    uci_ponder_budget_ms = search_time_ms;
    if (g.ponder) search_time_ms = NO_TIME_LIMIT_MS;
}

void go(const char* args) {
    GoLimits g;
    read_go(args, g);
    set_search_limits(g);
    uci_stop_seen = uci_quit_seen = uci_ponderhit_seen = false;
    uci_ponder_search = g.ponder;

    uci_searching = true;
    think();
    uci_searching = false;
    if (uci_quit_seen) exit_program(0);
    // The answer waits for stop, and a ponder search for ponderhit too.
    if (!uci_stop_seen && (g.infinite || (g.ponder && !uci_ponderhit_seen))) wait_for_stop();
    uci_ponder_search = false;
    if (uci_quit_seen) exit_program(0);

    const Move best = best_root_move;
    uci_print_closing_line();
    if (best.from == 0) {
        std::printf("bestmove 0000\n");
    } else {
        print_move("bestmove ", best);
        if (!ponder_move_legal(best)) ponder_move_from_table(best);
        if (ponder_move_legal(best)) {
            Move reply{};
            reply.from = ponder_move.from;
            reply.to = ponder_move.to;
            reply.promotion = ponder_move.promotion;
            print_move(" ponder ", reply);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
    // The limits of this go end with it.
    search_node_limit = 0;
    mate_limit_moves = 0;
    search_move_count = 0;
    analyze_mode = 0;
    pondering = 0;
    fixed_move_time = 0;
    search_limit_ms = NO_TIME_LIMIT_MS;
}

}  // namespace

void uci_begin() {
    uci_mode = 1;
    // The loop's own settings start afresh; the hash table and the book keep
    // what the command line gave them.
    debug_mode = false;
    ponder_option = false;
    chess960 = false;
    new_game();
    book_say_fault_again();  // a bad book of the command line, now as an info string
    std::snprintf(game_base, sizeof game_base, "startpos");
    print_identity();
}

void uci_command(char* line) {
    char word[TOKEN_SIZE];
    const char* p = line;
    // An unknown word is skipped and the rest of the line read again, as the
    // protocol asks ("joho debug on" is "debug on").
    for (;;) {
        if (!next_token(p, word, TOKEN_SIZE)) return;
        const char* args = p;
        if (std::strcmp(word, "uci") == 0) {
            print_identity();
        } else if (std::strcmp(word, "debug") == 0) {
            next_token(p, word, TOKEN_SIZE);
            if (std::strcmp(word, "on") == 0) debug_mode = true;
            if (std::strcmp(word, "off") == 0) debug_mode = false;
        } else if (std::strcmp(word, "isready") == 0) {
            std::printf("readyok\n");
        } else if (std::strcmp(word, "setoption") == 0) {
            set_option(args);
        } else if (std::strcmp(word, "register") == 0) {
            // Nothing to register.
        } else if (std::strcmp(word, "ucinewgame") == 0) {
            // Every game the interface starts gets the keys of the first game of
            // a run, so the same position searched to the same node count gives
            // the same move and the same count.
            restart_key_sequence();
            new_game();
            std::snprintf(game_base, sizeof game_base, "startpos");
        } else if (std::strcmp(word, "position") == 0) {
            set_position(args);
        } else if (std::strcmp(word, "go") == 0) {
            go(args);
        } else if (std::strcmp(word, "stop") == 0 || std::strcmp(word, "ponderhit") == 0) {
            // No search is running: nothing to stop.
        } else if (std::strcmp(word, "quit") == 0) {
            exit_program(0);
        } else {
            if (debug_mode) std::printf("info string Unknown command: %s\n", word);
            continue;
        }
        return;
    }
}

void uci_loop() {
    uci_begin();
    static char line[UCI_LINE_SIZE];
    for (;;) {
        std::fflush(stdout);
        if (!input_read_line(line, UCI_LINE_SIZE)) return;
        uci_command(line);
    }
}
