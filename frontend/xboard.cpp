// frontend/xboard.cpp: the xboard protocol (version 2) on standard input and output.
//
// A graphical interface sends one command a line; the loop acts on it and starts
// think when the engine is to move. While think runs, the search polls
// xboard_input_stops_search, which looks at the lines that have arrived without
// reading them away: a line that changes the game or the mode ends the search and
// is then handled here, so the engine's board never drifts from the interface's.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "position/position.h"
#include "search/search.h"

namespace {

constexpr int LINE_SIZE = XBOARD_LINE_SIZE;
constexpr int WORD_SIZE = LINE_SIZE;
constexpr int TOKEN_SIZE = 32;  // the ignored base-time token of level

// Clock state of the current time control. Set on entering the protocol; new
// keeps it, since an interface sends level once for a match.
std::int32_t mps = 0;               // moves per period (level), 0: no periods
std::int32_t next_control = 0;      // game move count at which the period ends; 0: none
std::int32_t increment_ms = 0;      // increment per move (level)
std::int32_t opponent_time_ms = 0;  // the opponent's clock (otim)
std::int32_t ping_number = 0;       // last number of ping, for a bare ping
std::int32_t multi_pv_option = 1;   // MultiPV of the settings dialog: lines shown in analysis

// A signed decimal number at the start of text (after blanks) into value, clamped
// to +-1e9 so that later scaling stays in range. Leaves value as it was and returns
// the text unchanged when there is no number there.
const char* read_number(const char* text, std::int32_t& value) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return text;
    long long n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (n <= 1000000000LL) n = n * 10 + (*p - '0');
    if (n > 1000000000LL) n = 1000000000LL;
    value = static_cast<std::int32_t>(negative ? -n : n);
    return p;
}

std::int32_t clamp_ms(long long ms) {
    return static_cast<std::int32_t>(ms < 0 ? 0 : ms > NO_TIME_LIMIT_MS ? NO_TIME_LIMIT_MS : ms);
}

// The budget of the next search from the own clock (time, in centiseconds).
void set_budget_from_clock(std::int32_t centiseconds) {
    const long long t = static_cast<long long>(centiseconds) * 10;
    // No periods: sudden death, or sudden death with an increment (a negative
    // increment counts as none).
    if (next_control == 0) {
        search_time_ms = clock_budget_ms(t, opponent_time_ms, increment_ms, 0);
        clock_cap_budget(t);
        return;
    }
    // Periods of mps moves (next_control is only ever set with mps > 0).
    // moves_left counts the moves still to play in this period; when more moves
    // were played than the period holds (a game entered in force mode), the
    // control lies in a later period.
    std::int32_t moves_left = next_control - pos.history_count / 2 - (engine_side == WHITE ? 1 : 0);
    while (moves_left < 0) {
        next_control += mps;
        moves_left += mps;
    }
    moves_to_go = moves_left;
    if (moves_left == 0) {  // this period is over: budget from the next one
        next_control += mps;
        moves_to_go = mps;
        search_time_ms = clamp_ms(t / mps);
    } else {
        search_time_ms = clock_budget_ms(t, opponent_time_ms, 0, moves_left);
    }
    clock_cap_budget(t);
}

// level MPS BASE INC. The base time is not used: the time command brings the clock.
void set_level(const char* args) {
    char base[TOKEN_SIZE];
    std::int32_t increment_s = increment_ms / 1000;
    const char* p = read_number(args, mps);
    if (mps < 0) mps = 0;
    p = first_word(p, base, TOKEN_SIZE);
    if (base[0] != '\0') read_number(p, increment_s);
    if (increment_s > 1000000) increment_s = 1000000;
    if (increment_s < -1000000) increment_s = -1000000;
    next_control = mps;
    increment_ms = increment_s * 1000;
}

// A search started by the loop. A ponder search left behind by the last one is
// over; an "exit" taken in during an analysis ends analysis mode.
void xboard_think() {
    pondering = 0;
    multi_pv = analyze_mode ? multi_pv_option : 1;  // several lines in analysis only
    exit_seen_in_analysis = false;
    think();
    if (exit_seen_in_analysis) analyze_mode = 0;
    exit_seen_in_analysis = false;
}

// Game-level take-back of plies moves, when that many were played; otherwise
// nothing happens.
void take_back(int plies) {
    if (pos.history_count < plies) return;
    for (int i = 0; i < plies; ++i) unmake_game_move();
    if (pos.ply < 0) pos.ply = 0;
    if (analyze_mode) xboard_think();  // analyse the position gone back to
}

// white / black: that side moves next, the engine plays the other. An
// en-passant square belongs to the side that was to move, so a change drops it.
// The move stays where it is while the side to move is in check: the other side
// could take the king, which no move generator or search is made for.
void set_side(int side) {
    engine_side = -side;
    if (pos.side_to_move == side || in_check(pos.side_to_move)) return;
    pos.ep_square = 0;
    pos.side_to_move = side;
    compute_hash_key();
}

// memory N: N MiB for all the tables. The evaluation cache keeps its fixed size,
// so the transposition table gets the rest (at least its smallest size); the
// 36 MiB the engine starts with, or the 64 an interface offers by default, give
// the table its default 32 MiB.
void set_memory(const char* args) {
    constexpr std::int32_t EVAL_CACHE_MIB = static_cast<std::int32_t>(EVAL_CACHE_ENTRIES * sizeof(EvalCacheEntry) >> 20);
    std::int32_t mib = 0;
    if (read_number(args, mib) == args) return;
    if (!set_hash_size_mib(mib - EVAL_CACHE_MIB))
        std::printf("tellusererror Not enough memory for %d MiB of tables; the hash table keeps its size\n", mib);
}

void print_features() {
    std::printf("feature name=0 myname=\"Tavrena_II %s\"\n", "1.30");
    std::printf("feature setboard=1 playother=1 colors=0 reuse=0\n");
    std::printf("feature analyze=1 ping=1 draw=0 variants=0\n");
    std::printf("feature memory=1\n");
    // The later feature overrides variants=0 above: Fischer random chess too.
    std::printf("feature variants=\"normal,fischerandom\"\n");
    // The opening book's settings, for the interface's engine-settings dialog.
    // Each shows its current value: an interface that restarts the engine sends
    // the values back, which keeps a book named on the command line. A name the
    // feature line cannot carry is left out.
    const char* book = std::strpbrk(book_path(), "\"\n") ? "" : book_path();
    std::printf("feature option=\"OwnBook -check %d\"\n", book_enabled ? 1 : 0);
    std::printf("feature option=\"BookFile -file %s\"\n", book);
    std::printf("feature option=\"BookRandom -spin %u 0 2147483647\"\n", book_seed_given());
    std::printf("feature option=\"BookBest -check %d\"\n", book_best ? 1 : 0);
    std::printf("feature option=\"MultiPV -spin %d 1 %d\"\n", multi_pv_option, MULTI_PV_MAX);
    // The strength of play, named as UCI names it.
    std::printf("feature option=\"UCI_LimitStrength -check %d\"\n", strength_limited ? 1 : 0);
    std::printf("feature option=\"UCI_Elo -spin %d %d %d\"\n", strength_elo, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
    std::printf("feature option=\"StrengthRandom -spin %u 0 2147483647\"\n", strength_seed_given());
    // The evaluation: the trained network at full strength, from a file of the user's.
    const char* network = std::strpbrk(network_file_name(), "\"\n") ? "" : network_file_name();
    std::printf("feature option=\"UseNetwork -check %d\"\n", network_chosen ? 1 : 0);
    std::printf("feature option=\"EvalFile -file %s\"\n", network);
    std::printf("feature sigint=0 sigterm=0 ics=0 done=1\n");
}

// variant normal or fischerandom: the rules of the game from now on, from a new
// game. False for any other variant, which is left to the unknown-command reply.
bool set_variant(const char* args) {
    char name[TOKEN_SIZE];
    first_word(args, name, TOKEN_SIZE);
    const bool fischer_random = std::strcmp(name, "fischerandom") == 0;
    if (!fischer_random && std::strcmp(name, "normal") != 0) return false;
    chess960 = fischer_random;
    new_game();
    return true;
}

// option NAME=VALUE: a setting of the dialog offered with the features. The
// value is the rest of the line, so a file name may hold blanks. An unknown
// name is ignored, as the protocol lets an engine do.
void set_option(const char* args) {
    while (*args == ' ' || *args == '\t') ++args;
    const char* equals = std::strchr(args, '=');
    if (equals == nullptr) return;
    char name[TOKEN_SIZE];
    const std::size_t name_length = static_cast<std::size_t>(equals - args);
    if (name_length >= sizeof name) return;
    std::memcpy(name, args, name_length);
    name[name_length] = '\0';
    static char value[BOOK_PATH_SIZE + 1];
    std::snprintf(value, sizeof value, "%s", equals + 1);
    value[std::strcspn(value, "\r\n")] = '\0';
    std::int32_t n = 0;
    read_number(value, n);
    if (std::strcmp(name, "BookFile") == 0) {
        book_open(value);
    } else if (std::strcmp(name, "OwnBook") == 0) {
        book_enabled = n != 0;
    } else if (std::strcmp(name, "BookRandom") == 0) {
        book_seed(n > 0 ? static_cast<std::uint32_t>(n) : 0u);  // 0: from the clock
    } else if (std::strcmp(name, "BookBest") == 0) {
        book_best = n != 0;
    } else if (std::strcmp(name, "MultiPV") == 0) {
        multi_pv_option = n < 1 ? 1 : n > MULTI_PV_MAX ? MULTI_PV_MAX : n;
    } else if (std::strcmp(name, "UCI_LimitStrength") == 0) {
        strength_limited = n != 0;
    } else if (std::strcmp(name, "UCI_Elo") == 0) {
        strength_elo = strength_clamp_elo(n);
    } else if (std::strcmp(name, "StrengthRandom") == 0) {
        strength_seed(n > 0 ? static_cast<std::uint32_t>(n) : 0u);  // 0: from the clock
    } else if (std::strcmp(name, "UseNetwork") == 0) {
        network_chosen = n != 0;
    } else if (std::strcmp(name, "EvalFile") == 0) {
        // An empty name is the built-in network; one that cannot be used is
        // refused, and the network stays as it was.
        char error[320];
        if (!network_load_file(value, error, sizeof error)) std::printf("Error (%s): option EvalFile\n", error);
    }
}

// Any word that is no command: a move in coordinate notation, or an error. A
// word shaped like a move that is not legal here is refused as a move, which an
// interface acts on (it takes the move back on its board); anything else is an
// unknown command.
void play_move(char* word) {
    const bool move_shaped = looks_like_move(word);
    if (game_too_long() && move_shaped) {
        std::printf("Illegal move (game too long): %s\n", word);
        return;
    }
    char sent[WORD_SIZE];
    std::snprintf(sent, sizeof sent, "%s", word);  // parse_move upper-cases word
    if (!parse_move(word)) {
        if (move_shaped) {
            std::printf("Illegal move: %s\n", sent);
            return;
        }
        for (char* c = word; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        std::printf("Error (unknown command): %s\n", word);
        return;
    }
    if (analyze_mode) {
        xboard_think();  // analyse the new position
    } else if (force_mode == 0 && engine_side == pos.side_to_move) {
        xboard_think();  // the engine answers
    }
}

}  // namespace

void xboard_begin() {
    xboard_mode = 1;
    force_mode = 0;
    mps = next_control = increment_ms = opponent_time_ms = 0;
    book_say_fault_again();  // a bad book of the command line, now in the interface's words
}

void xboard_command(char* line) {
    char word[WORD_SIZE];
    const char* args = first_word(line, word, WORD_SIZE);
    if (word[0] == '\0') return;  // an empty line
    std::int32_t n = 0;

    if (std::strcmp(word, "protover") == 0) {
        print_features();
    } else if (std::strcmp(word, "ping") == 0) {
        read_number(args, ping_number);
        std::printf("pong %d\n", ping_number);
    } else if (std::strcmp(word, "setboard") == 0) {
        while (*args == ' ' || *args == '\t') ++args;
        load_fen(args);
        if (analyze_mode) xboard_think();
    } else if (std::strcmp(word, "quit") == 0) {
        exit_program(0);
    } else if (std::strcmp(word, "undo") == 0) {
        take_back(1);
    } else if (std::strcmp(word, "remove") == 0) {
        take_back(2);
    } else if (std::strcmp(word, "white") == 0) {
        set_side(WHITE);
    } else if (std::strcmp(word, "black") == 0) {
        set_side(BLACK);
    } else if (std::strcmp(word, "playother") == 0) {
        force_mode = 0;
        engine_side = -pos.side_to_move;
    } else if (std::strcmp(word, "new") == 0) {
        chess960 = false;  // a new game is standard chess until a variant command says otherwise
        new_game();
    } else if (std::strcmp(word, "variant") == 0 && set_variant(args)) {
        // Played from the variant's start (an interface sends setboard next).
    } else if (std::strcmp(word, "easy") == 0) {
        ponder_enabled = 0;
    } else if (std::strcmp(word, "hard") == 0) {
        ponder_enabled = 1;
    } else if (std::strcmp(word, "force") == 0 || std::strcmp(word, "result") == 0) {
        force_mode = 1;  // the result itself is not used
        engine_side = NEITHER_SIDE;
    } else if (std::strcmp(word, "analyze") == 0) {
        ponder_enabled = 0;
        analyze_mode = 1;
        engine_side = NEITHER_SIDE;
        search_time_ms = NO_TIME_LIMIT_MS;
        xboard_think();
    } else if (std::strcmp(word, "exit") == 0 && analyze_mode) {
        analyze_mode = 0;  // the analysis had already ended by itself
    } else if (std::strcmp(word, "go") == 0) {
        force_mode = 0;
        analyze_mode = 0;
        engine_side = pos.side_to_move;
        xboard_think();
    } else if (std::strcmp(word, "sd") == 0) {
        n = max_depth;
        read_number(args, n);
        max_depth = n;
        search_time_ms = NO_TIME_LIMIT_MS;
    } else if (std::strcmp(word, "level") == 0) {
        set_level(args);
    } else if (std::strcmp(word, "st") == 0) {
        n = search_time_ms / 1000;
        if (read_number(args, n) != args) search_time_ms = clamp_ms(static_cast<long long>(n) * 1000);
    } else if (std::strcmp(word, "otim") == 0) {
        n = opponent_time_ms / 10;
        read_number(args, n);
        opponent_time_ms = clamp_ms(static_cast<long long>(n) * 10);
    } else if (std::strcmp(word, "memory") == 0) {
        set_memory(args);
    } else if (std::strcmp(word, "time") == 0) {
        if (read_number(args, n) != args) set_budget_from_clock(n);
    } else if (std::strcmp(word, "option") == 0) {
        set_option(args);
    } else if (!is_no_op(word)) {
        play_move(word);
    }
}

void xboard_loop() {
    xboard_begin();
    char line[LINE_SIZE];
    for (;;) {
        std::fflush(stdout);
        if (!input_read_piece(line, LINE_SIZE)) return;
        if (std::strncmp(line, "option ", 7) == 0 && std::strchr(line, '\n') == nullptr) {
            // A file name may be longer than a line piece: the option takes its whole line.
            static char long_line[BOOK_PATH_SIZE + LINE_SIZE];
            std::snprintf(long_line, sizeof long_line, "%s", line);
            while (std::strchr(line, '\n') == nullptr && input_read_piece(line, LINE_SIZE)) {
                const std::size_t used = std::strlen(long_line);
                std::snprintf(long_line + used, sizeof long_line - used, "%s", line);
            }
            xboard_command(long_line);
            continue;
        }
        xboard_command(line);
    }
}
