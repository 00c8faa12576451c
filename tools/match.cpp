// tools/match.cpp: a referee that plays games between two UCI engines.
//
//   tavrena-match --first CMD --second CMD --openings FILE [options]
//     --first-option NAME=VALUE    a setoption for the first engine (repeatable)
//     --second-option NAME=VALUE   the same for the second
//     --tc BASE+INC                seconds on each clock and added per move (10+0.1)
//     --from N --count N           the openings used: lines N.. of the file, count of them
//     --max-plies N                a game still going after N plies is drawn (400)
//     --games FILE                 one line per game is added to FILE
//
// Every opening is played twice, the first engine taking White in one game and
// Black in the other. An opening is a line of moves from the start position in
// UCI notation; blank lines and lines starting with # are skipped.
//
// The referee keeps its own board with the engine library: a move that is not
// legal there, a clock that runs out, or an engine that stops answering or ends
// loses the game. It ends the game at mate, stalemate, the fifty-move rule, the
// third repetition, material that cannot mate (kings alone, a king and one minor
// piece, or bishops of one colour only), and at the ply cap. Each engine is a
// fresh process for each game.
//
// It prints a line for each game and then the first engine's tally:
//   game 3 opening 2 first=black result 0-1 mate plies 87 first_ms 10233/312 second_ms 9120/401
// (the reason is one word: mate, stalemate, fifty, repetition, material,
// ply_cap, or the fault, such as second_lost_on_time)
//   total first W 10 D 5 L 5 of 20
// (*_ms: the time an engine used in the game / its longest move). Exit status 0
// when every game was played to its end, 1 when a game ended by an engine's
// fault (an illegal move, a clock run out, a crash), 2 on a bad command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/engine_process.h"

namespace {

struct Settings {
    std::string command[2];               // the first and the second engine
    std::vector<std::string> options[2];  // NAME=VALUE
    std::string openings_file, games_file;
    long long base_ms = 10000, increment_ms = 100;
    int from = 0, count = 1000000, max_plies = 400;
};

long long clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// One engine of one game: its process and how far its output has been read.
struct Player {
    EngineProcess process;
    std::size_t read_at = 0;
    long long clock_ms = 0, used_ms = 0, longest_ms = 0;
};

// The next whole line of output, within timeout_ms; false at a timeout or the end.
bool next_line(Player& p, std::string& line, long long timeout_ms) {
    if (!wait_for(p.process, "\n", static_cast<int>(timeout_ms < 1 ? 1 : timeout_ms), p.read_at)) return false;
    const std::size_t end = p.process.output.find('\n', p.read_at);
    line = p.process.output.substr(p.read_at, end - p.read_at);
    p.read_at = end + 1;
    return true;
}

// Reads lines until one starts with word; that line in line.
bool wait_line(Player& p, const char* word, std::string& line, long long timeout_ms) {
    const long long until = clock_ms() + timeout_ms;
    const std::size_t length = std::strlen(word);
    while (next_line(p, line, until - clock_ms()))
        if (line.compare(0, length, word) == 0 && (line.size() == length || line[length] == ' ')) return true;
    return false;
}

bool start_player(Player& p, const Settings& s, int which) {
    p.process = start_program(words_of(s.command[which]));
    if (p.process.pid <= 0) return false;
    std::string line;
    send(p.process, "uci\n");
    if (!wait_line(p, "uciok", line, 10000)) return false;
    for (const std::string& option : s.options[which]) {
        const std::size_t eq = option.find('=');
        send(p.process, "setoption name " + option.substr(0, eq) +
                            (eq == std::string::npos ? "" : " value " + option.substr(eq + 1)) + "\n");
    }
    send(p.process, "ucinewgame\nisready\n");
    return wait_line(p, "readyok", line, 10000);
}

void stop_player(Player& p) {
    send(p.process, "quit\n");
    close_input(p.process);
    wait_exit(p.process, 2000);
}

// ---------------------------------------------------------------------------
// The referee's board.
// ---------------------------------------------------------------------------
// Plays text (UCI notation) as a game move; false when it is no legal move here.
bool play_uci_move(const std::string& text) {
    if (text.size() != 4 && text.size() != 5) return false;
    if (game_too_long()) return false;
    auto cell = [](char file, char rank) {
        return file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8' ? (file - 'a' + 1) + 10 * (rank - '0' + 1)
                                                                         : 0;
    };
    const int from = cell(text[0], text[1]), to = cell(text[2], text[3]);
    int promotion = 0;
    if (text.size() == 5) {
        const char* at = std::strchr("  nbrq", text[4]);
        if (at == nullptr || text[4] == ' ') return false;
        promotion = static_cast<int>(at - "  nbrq");
    }
    pos.ply = 0;
    generate_moves();
    for (int i = ply_start[0]; i < ply_start[1]; ++i) {
        const Move& m = move_stack[i];
        if (m.from != from || m.to != to || m.promotion != promotion) continue;
        make_move(i);
        pos.ply = 0;
        if (last_move_legal()) return true;
        unmake_move();
        pos.ply = 0;
        return false;
    }
    return false;
}

// No pawn, rook or queen, and at most one knight or bishop on the board, or
// only bishops, all on squares of one colour.
bool material_cannot_mate() {
    int knights = 0, bishops = 0, bishop_colours = 0;
    for (int cell = 21; cell <= 98; ++cell) {
        if (is_border_cell(cell)) continue;
        const int kind = pos.board[cell] < 0 ? -pos.board[cell] : pos.board[cell];
        if (kind == PAWN || kind == ROOK || kind == QUEEN) return false;
        if (kind == KNIGHT) ++knights;
        if (kind == BISHOP) {
            ++bishops;
            bishop_colours |= 1 << SQUARE_COLOR[cell];
        }
    }
    return knights + bishops <= 1 || (knights == 0 && bishop_colours != 3);
}

// The position has stood here twice before (same board, side and en-passant square).
bool third_repetition() {
    int seen = 1;
    for (int i = pos.history_count - 1; i >= 0 && i >= pos.history_count - 1 - pos.fifty_move_counter; --i)
        if (pos.history[i].key == pos.hash_key) ++seen;
    return seen >= 3;
}

// The end of the game after a move, or nullptr: result text and reason.
const char* game_end(const char** reason) {
    pos.ply = 0;
    if (!has_legal_move()) {
        if (in_check(pos.side_to_move)) {
            *reason = "mate";
            return pos.side_to_move == WHITE ? "0-1" : "1-0";
        }
        *reason = "stalemate";
        return "1/2-1/2";
    }
    *reason = pos.fifty_move_counter >= 100 ? "fifty" : third_repetition() ? "repetition"
                                                     : material_cannot_mate() ? "material"
                                                                              : nullptr;
    return *reason ? "1/2-1/2" : nullptr;
}

// ---------------------------------------------------------------------------
// One game.
// ---------------------------------------------------------------------------
struct GameResult {
    const char* result;  // "1-0", "0-1", "1/2-1/2"
    std::string reason;
    bool fault;  // an engine broke a rule or stopped
    int plies;
    std::string moves;
};

GameResult play_game(const Settings& s, const std::vector<std::string>& opening, int first_side,
                     Player players[2]) {
    GameResult r{"1/2-1/2", "", false, 0, ""};
    new_game();
    for (const std::string& m : opening) {
        if (!play_uci_move(m)) {
            r.reason = "bad opening move " + m;
            r.fault = true;
            return r;
        }
        r.moves += (r.moves.empty() ? "" : " ") + m;
    }
    // The engine of each colour: index into players (0 first, 1 second).
    const int white = first_side == WHITE ? 0 : 1;
    for (int i = 0; i < 2; ++i) {
        if (!start_player(players[i], s, i)) {
            for (int j = 0; j <= i; ++j) stop_player(players[j]);
            r.result = (i == white) ? "0-1" : "1-0";
            r.reason = std::string(i == 0 ? "first" : "second") + " engine did not start";
            r.fault = true;
            return r;
        }
        players[i].clock_ms = s.base_ms;
    }
    const char* reason = nullptr;
    for (int ply = 0;; ++ply) {
        if (const char* result = game_end(&reason)) {
            r.result = result;
            r.reason = reason;
            break;
        }
        if (ply >= s.max_plies) {
            r.reason = "ply cap";
            break;
        }
        const int mover = pos.side_to_move == WHITE ? white : 1 - white;
        Player& p = players[mover];
        const long long w = players[white].clock_ms, b = players[1 - white].clock_ms;
        send(p.process, "position startpos" + (r.moves.empty() ? std::string() : " moves " + r.moves) + "\n");
        const long long start = clock_ms();
        send(p.process, "go wtime " + std::to_string(w) + " btime " + std::to_string(b) + " winc " +
                            std::to_string(s.increment_ms) + " binc " + std::to_string(s.increment_ms) + "\n");
        std::string line;
        // A reply later than the clock allows is late whenever it comes; a little
        // longer is waited so that the tally names the loss by time, not a silence.
        const bool answered = wait_line(p, "bestmove", line, p.clock_ms + 2000);
        const long long spent = clock_ms() - start;
        p.used_ms += spent;
        if (spent > p.longest_ms) p.longest_ms = spent;
        const char* loss = pos.side_to_move == WHITE ? "0-1" : "1-0";
        const std::string who = mover == 0 ? "first" : "second";
        if (!answered) {
            r.result = loss;
            r.reason = who + (p.process.from_engine < 0 ? " engine ended" : " engine did not answer");
            r.fault = true;
            break;
        }
        p.clock_ms -= spent;
        if (p.clock_ms < 0) {
            r.result = loss;
            r.reason = who + " lost on time";
            r.fault = true;
            break;
        }
        p.clock_ms += s.increment_ms;
        const std::vector<std::string> words = words_of(line);
        const std::string move = words.size() > 1 ? words[1] : "";
        if (!play_uci_move(move)) {
            r.result = loss;
            r.reason = who + " played an illegal move " + move;
            r.fault = true;
            break;
        }
        r.moves += (r.moves.empty() ? "" : " ") + move;
        ++r.plies;
    }
    for (int i = 0; i < 2; ++i) stop_player(players[i]);
    return r;
}

// ---------------------------------------------------------------------------
// The command line and the match.
// ---------------------------------------------------------------------------
int usage(const char* why) {
    std::fprintf(stderr, "tavrena-match: %s\n", why);
    std::fprintf(stderr, "usage: tavrena-match --first CMD --second CMD --openings FILE [--first-option N=V]...\n"
                         "       [--second-option N=V]... [--tc BASE+INC] [--from N] [--count N]\n"
                         "       [--max-plies N] [--games FILE]\n");
    return 2;
}

bool read_settings(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (word == "--first") s.command[0] = value;
        else if (word == "--second") s.command[1] = value;
        else if (word == "--first-option") s.options[0].push_back(value);
        else if (word == "--second-option") s.options[1].push_back(value);
        else if (word == "--openings") s.openings_file = value;
        else if (word == "--games") s.games_file = value;
        else if (word == "--from") s.from = std::atoi(value.c_str());
        else if (word == "--count") s.count = std::atoi(value.c_str());
        else if (word == "--max-plies") s.max_plies = std::atoi(value.c_str());
        else if (word == "--tc") {
            const std::size_t plus = value.find('+');
            s.base_ms = static_cast<long long>(std::atof(value.substr(0, plus).c_str()) * 1000);
            s.increment_ms =
                plus == std::string::npos ? 0 : static_cast<long long>(std::atof(value.substr(plus + 1).c_str()) * 1000);
        } else return false;
    }
    return !s.command[0].empty() && !s.command[1].empty() && !s.openings_file.empty() && s.base_ms > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    if (!read_settings(argc, argv, s)) return usage("bad command line");
    std::ifstream in(s.openings_file);
    if (!in) return usage("cannot read the openings file");
    std::vector<std::vector<std::string>> openings;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> words = words_of(line);
        if (words.empty() || words[0][0] == '#') continue;
        openings.push_back(words);
    }
    std::FILE* games = s.games_file.empty() ? nullptr : std::fopen(s.games_file.c_str(), "a");
    int wins = 0, draws = 0, losses = 0, game = 0;
    bool fault = false;
    for (int o = s.from; o < static_cast<int>(openings.size()) && o < s.from + s.count; ++o) {
        for (const int first_side : {WHITE, BLACK}) {
            Player players[2];
            const GameResult r = play_game(s, openings[static_cast<std::size_t>(o)], first_side, players);
            const bool white_won = std::strcmp(r.result, "1-0") == 0, black_won = std::strcmp(r.result, "0-1") == 0;
            if (white_won || black_won) {
                if (white_won == (first_side == WHITE)) ++wins;
                else ++losses;
            } else {
                ++draws;
            }
            fault = fault || r.fault;
            std::string reason = r.reason;  // one word in the line
            for (char& c : reason)
                if (c == ' ') c = '_';
            char text[512];
            std::snprintf(text, sizeof text,
                          "game %d opening %d first=%s result %s %s plies %d first_ms %lld/%lld second_ms %lld/%lld",
                          ++game, o, first_side == WHITE ? "white" : "black", r.result, reason.c_str(), r.plies,
                          players[0].used_ms, players[0].longest_ms, players[1].used_ms, players[1].longest_ms);
            std::printf("%s\n", text);
            std::fflush(stdout);
            if (games) {
                std::fprintf(games, "%s moves %s\n", text, r.moves.c_str());
                std::fflush(games);
            }
        }
    }
    if (games) std::fclose(games);
    std::printf("total first W %d D %d L %d of %d\n", wins, draws, losses, wins + draws + losses);
    return fault ? 1 : 0;
}
