// tools/match.cpp: a referee that plays games between two engines, each speaking
// UCI or xboard.
//
//   tavrena-match --first CMD --second CMD --openings FILE [options]
//     --first-protocol uci|xboard  the protocol the first engine speaks (uci)
//     --second-protocol uci|xboard the same for the second
//     --first-option NAME=VALUE    a setoption for the first engine, or for an
//                                  xboard engine "option NAME=VALUE" (repeatable)
//     --second-option NAME=VALUE   the same for the second
//     --tc BASE+INC                seconds on each clock and added per move (10+0.1)
//     --from N --count N           the openings used: lines N.. of the file, count of them
//     --max-plies N                a game still going after N plies is drawn (400)
//     --games FILE                 one line per game is added to FILE
//     --concurrency N              games played at a time, each with its own engines (1)
//     --resign N CP                a win once both engines' scores have put the same side
//                                  at least CP centipawns ahead for their last N moves each
//     --draw M N CP                a draw from move M on, once both engines' scores have
//                                  been within CP of zero for their last N moves each
//     --sprt ELO0 ELO1 [ALPHA BETA]  a sequential probability ratio test of H0 "the first
//                                  engine is ELO0 stronger" against H1 "ELO1 stronger"
//                                  (logistic Elo; ALPHA and BETA 0.05 unless given): the
//                                  match stops as soon as the test decides
//
// Every opening is played twice, the first engine taking White in one game and
// Black in the other: the two games are a pair. An opening is a line of moves from
// the start position in UCI notation; blank lines and lines starting with # are
// skipped. A line "fen FEN" starts from FEN instead, and "fen FEN moves M..."
// plays the moves M... from it; a FEN without its two counters gets "0 1", a FEN
// without the move number "1" (so a missing half-move clock is 0 for every
// engine and for the referee's fifty-move rule, which counts from the FEN's). A
// FEN the engine library refuses ends the run before any game, with status 2
// and a message naming its line. A UCI engine is sent "position fen FEN moves
// ...", an xboard engine "setboard FEN" after "force"; --draw counts the moves
// from the FEN's move number.
//
// The referee keeps its own board with the engine library: a move that is not
// legal there, a clock that runs out, or an engine that stops answering or ends
// loses the game. It ends the game at mate, stalemate, the fifty-move rule, the
// third repetition, material that cannot mate (kings alone, a king and one minor
// piece, or bishops of one colour only), and at the ply cap. Each game is played
// by a process of its own with fresh processes of both engines. The adjudications
// are off unless asked for; an engine's score for a move is the one of its last
// "info ... score cp X" or "score mate X" line before its bestmove (a mate is
// beyond any margin), and a move without one breaks that engine's run.
//
// An xboard engine (protocol 2, or 1 when no "feature ... done=1" comes within
// 2 s) is told "xboard", "protover 2", has each feature accepted (but san=1,
// since the referee speaks coordinates), then gets its options, "new", "easy"
// (no pondering), "post" (its thinking lines "ply score time nodes pv" give its
// score for the adjudications), "level 0 MIN:SEC INC" and "force". Before its
// first move it is sent the moves so far and "time N", "otim N" (its clock and
// the other's, in centiseconds) and "go"; after that "time", "otim" and the
// other engine's move set it thinking. Its "move X" lines are its moves, with
// "usermove X" for the moves it is sent when it asked for feature usermove=1;
// "resign" loses the game, "Illegal move" (a move it was sent refused) is its
// fault, and result claims are let pass: the referee's board decides. Debian's
// phalanx is started as "/usr/games/phalanx -l-" (learning off, so that
// concurrent games share no file), fairymax as "/usr/games/fairymax".
//
// It prints a line for each game as it ends (so with --concurrency the numbers
// may come out of order) and then the first engine's tally:
//   game 3 opening 2 first=black result 0-1 mate plies 87 first_ms 10233/312 second_ms 9120/401
// (the reason is one word: mate, stalemate, fifty, repetition, material,
// ply_cap, adjudged_resign, adjudged_draw, or the fault, such as
// second_lost_on_time; in the --games file the line goes on with "fen FEN" when
// the game started from one, then "moves M...")
//   total first W 10 D 5 L 5 of 20
// (*_ms: the time an engine used in the game / its longest move), then the Elo
// difference of the first engine with its 95 % interval, from the pairs when
// every pair was played out, else from the games, and the pairs by the first
// engine's points in them (LL 0, LD 0.5, WL+DD 1, WD 1.5, WW 2):
//   elo first +17.4 +- 78.3, 95 % interval -60.2 to +96.4, from 10 pairs
//   pairs LL 1 LD 2 WL+DD 4 WD 2 WW 1 of 10
// and with --sprt the test's verdict (H1 accepted, H0 accepted, or still open
// when the openings ran out), its log-likelihood ratio and bounds:
//   sprt H1 accepted: llr 2.97, bounds -2.94 2.94, elo0 0 elo1 10 alpha 0.05 beta 0.05
// The ratio is the generalized SPRT's normal approximation over the pairs; the
// games in play when it decides are abandoned and left out. Exit status 0 when
// every game was played to its end, 1 when a game ended by an engine's fault (an
// illegal move, a clock run out, a crash) or could not be played, 2 on a bad
// command line or a bad FEN in the openings.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
#include "tools/adjudication.h"
#include "tools/sprt.h"
#include "tools/xboard_engine.h"

namespace {

struct Settings {
    std::string command[2];               // the first and the second engine
    std::vector<std::string> options[2];  // NAME=VALUE
    bool xboard[2] = {false, false};      // the engine speaks xboard, not UCI
    std::string openings_file, games_file;
    long long base_ms = 10000, increment_ms = 100;
    int from = 0, count = 1000000, max_plies = 400;
    int concurrency = 1;
    AdjudicationRules adjudication;
    bool sprt = false;
    SprtTest sprt_test;
};

// The engines of the game a worker process plays, for its SIGTERM handler; -1
// when none runs.
volatile pid_t worker_engine_pid[2] = {-1, -1};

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

// One line of the openings file: the position the games start from and the
// moves played from it.
struct Opening {
    std::string fen;                 // empty: the start position
    std::vector<std::string> moves;  // UCI notation
    int plies_before = 0;            // plies played before the position, by the FEN's move number
};

// Reads an openings line that is neither blank nor a comment; false when its FEN
// is one the engine library refuses (the library's game is changed either way).
bool read_opening(const std::string& line, Opening& o) {
    const std::vector<std::string> words = words_of(line);
    if (words[0] != "fen") {
        o.moves = words;
        return true;
    }
    std::size_t end = 1;
    while (end < words.size() && words[end] != "moves") ++end;
    std::vector<std::string> fields(words.begin() + 1, words.begin() + static_cast<std::ptrdiff_t>(end));
    if (fields.size() == 4) fields.push_back("0");
    if (fields.size() == 5) fields.push_back("1");
    for (const std::string& f : fields) o.fen += (o.fen.empty() ? "" : " ") + f;
    if (end < words.size()) o.moves.assign(words.begin() + static_cast<std::ptrdiff_t>(end) + 1, words.end());
    if (fields.size() != 6) return false;
    const int move_number = std::atoi(fields[5].c_str());
    o.plies_before = 2 * (move_number > 1 ? move_number - 1 : 0) + (fields[1] == "b" ? 1 : 0);
    return try_load_fen(o.fen.c_str());
}

// One engine of one game: its process and how far its output has been read.
struct Player {
    EngineProcess process;
    std::size_t read_at = 0;
    long long clock_ms = 0, used_ms = 0, longest_ms = 0;
    // An xboard engine: the features it asked for, whether "go" has been sent,
    // and how many of the game's moves it knows.
    bool xboard = false, usermove = false, time_commands = true, going = false;
    std::size_t moves_known = 0;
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

// The xboard handshake up to "force": features, options, the clock; true once
// the engine has answered its ping, or at once when it takes none.
bool start_xboard_player(Player& p, const Settings& s, int which, const std::string& fen) {
    p.xboard = true;
    send(p.process, "xboard\nprotover 2\n");
    bool ping = false;
    std::string line;
    // A version 1 engine says nothing of features: 2 s of silence end the wait;
    // "done=0" asks for more time, which is granted up to 10 s.
    for (long long until = clock_ms() + 2000; next_line(p, line, until - clock_ms());) {
        bool done = false;
        for (const XboardFeature& f : xboard_features(line)) {
            const bool refused = f.name == "san" && f.value == "1";
            send(p.process, (refused ? "rejected " : "accepted ") + f.name + "\n");
            if (f.name == "usermove") p.usermove = f.value == "1";
            if (f.name == "time") p.time_commands = f.value == "1";
            if (f.name == "ping") ping = f.value == "1";
            if (f.name == "done" && f.value == "0") until = clock_ms() + 10000;
            done = done || (f.name == "done" && f.value == "1");
        }
        if (done) break;
    }
    for (const std::string& option : s.options[which]) send(p.process, "option " + option + "\n");
    send(p.process, "new\neasy\npost\n" + xboard_level(s.base_ms, s.increment_ms) + "force\n");
    if (!fen.empty()) send(p.process, "setboard " + fen + "\n");
    if (!ping) return p.process.from_engine >= 0;
    send(p.process, "ping 1\n");
    return wait_line(p, "pong", line, 10000);
}

// Starts engine which (0 first, 1 second) for a game from fen (empty: the start
// position); false when it does not come up.
bool start_player(Player& p, const Settings& s, int which, const std::string& fen) {
    p.process = start_program(words_of(s.command[which]));
    worker_engine_pid[which] = p.process.pid;
    if (p.process.pid <= 0) return false;
    if (s.xboard[which]) return start_xboard_player(p, s, which, fen);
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

void stop_player(Player& p, int which) {
    send(p.process, "quit\n");
    close_input(p.process);
    wait_exit(p.process, 2000);
    worker_engine_pid[which] = -1;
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
// One move asked of an engine.
// ---------------------------------------------------------------------------
// What came back: the move, or why there is none.
enum Answer { ANSWER_MOVE, ANSWER_SILENT, ANSWER_RESIGN, ANSWER_REFUSED };

// Sends p what it needs to start thinking on the game's moves (from fen, or the
// start position when it is empty): a UCI engine the position and "go" with both
// clocks, an xboard engine (which has had the FEN) the clocks and the moves it
// does not know yet, then "go" on its first move. white_ms and black_ms are the
// clocks of the colours, white tells whose move it is.
void ask_for_move(Player& p, const std::string& fen, const std::vector<std::string>& moves, bool white,
                  long long white_ms, long long black_ms, long long increment_ms) {
    if (!p.xboard) {
        std::string line = fen.empty() ? "position startpos" : "position fen " + fen;
        for (std::size_t i = 0; i < moves.size(); ++i) line += (i == 0 ? " moves " : " ") + moves[i];
        send(p.process, line + "\ngo wtime " + std::to_string(white_ms) + " btime " + std::to_string(black_ms) +
                            " winc " + std::to_string(increment_ms) + " binc " + std::to_string(increment_ms) + "\n");
        return;
    }
    std::string clocks;
    if (p.time_commands)
        clocks = "time " + std::to_string((white ? white_ms : black_ms) / 10) + "\notim " +
                 std::to_string((white ? black_ms : white_ms) / 10) + "\n";
    std::string known;
    for (; p.moves_known < moves.size(); ++p.moves_known)
        known += (p.usermove ? "usermove " : "") + moves[p.moves_known] + "\n";
    // In force mode the moves only set up the board, so the clocks may follow;
    // once it plays, the other's move starts its thinking and the clocks go first.
    send(p.process, p.going ? clocks + known : known + clocks + "go\n");
    p.going = true;
    p.moves_known = moves.size() + 1;  // its own reply, which it knows
}

// Waits up to timeout_ms for p's move, white_to_move telling whose it is; the
// move in move.
Answer read_move(Player& p, bool white_to_move, long long timeout_ms, std::string& move) {
    const long long until = clock_ms() + timeout_ms;
    std::string line;
    while (next_line(p, line, until - clock_ms())) {
        if (!p.xboard) {
            const std::vector<std::string> words = words_of(line);
            if (words.empty() || words[0] != "bestmove") continue;
            move = words.size() > 1 ? words[1] : "";
            return ANSWER_MOVE;
        }
        switch (xboard_reply(line, white_to_move, move)) {
            case XBOARD_MOVE: return ANSWER_MOVE;
            case XBOARD_RESIGN: return ANSWER_RESIGN;
            case XBOARD_REFUSED: return ANSWER_REFUSED;
            case XBOARD_OTHER: break;
        }
    }
    return ANSWER_SILENT;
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

GameResult play_game(const Settings& s, const Opening& opening, int first_side, Player players[2]) {
    GameResult r{"1/2-1/2", "", false, 0, ""};
    std::vector<std::string> moves = opening.moves;  // the game's moves from its first position
    new_game();
    if (!opening.fen.empty()) try_load_fen(opening.fen.c_str());  // read when the openings were
    for (const std::string& m : opening.moves) {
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
        if (!start_player(players[i], s, i, opening.fen)) {
            for (int j = 0; j <= i; ++j) stop_player(players[j], j);
            r.result = (i == white) ? "0-1" : "1-0";
            r.reason = std::string(i == 0 ? "first" : "second") + " engine did not start";
            r.fault = true;
            return r;
        }
        players[i].clock_ms = s.base_ms;
    }
    const char* reason = nullptr;
    const char* adjudged = nullptr;  // the adjudication's result after the last move, and why
    const char* adjudged_reason = nullptr;
    AdjudicationStreaks streaks;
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
        if (adjudged) {
            r.result = adjudged;
            r.reason = adjudged_reason;
            break;
        }
        const int mover = pos.side_to_move == WHITE ? white : 1 - white;
        Player& p = players[mover];
        const long long start = clock_ms();
        const std::size_t said_from = p.read_at;  // this move's thinking lines start here
        ask_for_move(p, opening.fen, moves, pos.side_to_move == WHITE, players[white].clock_ms,
                     players[1 - white].clock_ms, s.increment_ms);
        // A reply later than the clock allows is late whenever it comes; a little
        // longer is waited so that the tally names the loss by time, not a silence.
        std::string move;
        const Answer answer = read_move(p, pos.side_to_move == WHITE, p.clock_ms + 2000, move);
        const long long spent = clock_ms() - start;
        p.used_ms += spent;
        if (spent > p.longest_ms) p.longest_ms = spent;
        const char* loss = pos.side_to_move == WHITE ? "0-1" : "1-0";
        const std::string who = mover == 0 ? "first" : "second";
        if (answer != ANSWER_MOVE) {
            r.result = loss;
            r.reason = answer == ANSWER_RESIGN    ? who + " resigned"
                       : answer == ANSWER_REFUSED ? who + " engine refused a legal move"
                       : p.process.from_engine < 0 ? who + " engine ended"
                                                   : who + " engine did not answer";
            r.fault = answer != ANSWER_RESIGN;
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
        if (!play_uci_move(move)) {
            r.result = loss;
            r.reason = who + " played an illegal move " + move;
            r.fault = true;
            break;
        }
        r.moves += (r.moves.empty() ? "" : " ") + move;
        moves.push_back(move);
        ++r.plies;
        const std::string said = p.process.output.substr(said_from, p.read_at - said_from);
        const int score = p.xboard ? reported_xboard_score_cp(said) : reported_score_cp(said);
        adjudged = adjudication_after_move(streaks, s.adjudication, mover == white ? 0 : 1, score,
                                           opening.plies_before + static_cast<int>(opening.moves.size()) + r.plies,
                                           &adjudged_reason);
    }
    for (int i = 0; i < 2; ++i) stop_player(players[i], i);
    return r;
}

// ---------------------------------------------------------------------------
// The games, each in a worker process of its own (the referee's board is the
// engine library's one position, so games in parallel need processes).
// ---------------------------------------------------------------------------
// One game of the match.
struct Job {
    int game = 0, opening = 0, first_side = WHITE;
    pid_t pid = -1;          // the worker playing it
    int from_worker = -1;    // read end of the pipe the worker writes its record on
    std::string record;      // what the worker has written so far
};

// A worker told to end ends its engines first, and reaps them. Only
// async-signal-safe calls.
void end_worker(int) {
    for (int i = 0; i < 2; ++i) {
        const pid_t pid = worker_engine_pid[i];
        if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
    }
    _exit(3);
}

// The record of a finished game, one line: result, reason, fault (0 or 1), plies,
// each engine's time used and longest move, and the moves.
std::string record_of(const GameResult& r, const Player players[2]) {
    std::string reason = r.reason.empty() ? "none" : r.reason;  // one word in the line
    for (char& c : reason)
        if (c == ' ') c = '_';
    return std::string(r.result) + " " + reason + " " + (r.fault ? "1" : "0") + " " + std::to_string(r.plies) +
           " " + std::to_string(players[0].used_ms) + " " + std::to_string(players[0].longest_ms) + " " +
           std::to_string(players[1].used_ms) + " " + std::to_string(players[1].longest_ms) + " " + r.moves + "\n";
}

// Forks the worker that plays job's game and writes its record; false when no
// process could be made. The worker ends with the referee, its engines with it.
bool start_job(Job& job, const Settings& s, const Opening& opening) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;  // the engines inherit neither end
    std::fflush(nullptr);
    const pid_t referee = getpid();
    job.pid = fork();
    if (job.pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (job.pid == 0) {
        close(fds[0]);
        signal(SIGTERM, end_worker);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != referee) end_worker(0);
        Player players[2];
        const GameResult r = play_game(s, opening, job.first_side, players);
        const std::string record = record_of(r, players);
        for (std::size_t done = 0; done < record.size();) {
            const ssize_t put = write(fds[1], record.data() + done, record.size() - done);
            if (put <= 0) break;
            done += static_cast<std::size_t>(put);
        }
        _exit(0);
    }
    close(fds[1]);
    job.from_worker = fds[0];
    return true;
}

// Reads what job's worker has written; false once it has closed the pipe (the
// worker is then reaped).
bool read_job(Job& job) {
    char buffer[4096];
    const ssize_t got = read(job.from_worker, buffer, sizeof buffer);
    if (got > 0) {
        job.record.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    if (got < 0 && errno == EINTR) return true;
    close(job.from_worker);
    job.from_worker = -1;
    waitpid(job.pid, nullptr, 0);
    return false;
}

void abandon_job(Job& job) {
    kill(job.pid, SIGTERM);
    close(job.from_worker);
    waitpid(job.pid, nullptr, 0);
}

// ---------------------------------------------------------------------------
// The tally.
// ---------------------------------------------------------------------------
struct Tally {
    GameCounts games{};                         // the first engine's losses, draws, wins
    PairCounts pairs{};                         // finished pairs by the first engine's half points
    int first_opening = 0;                      // the --from opening, whose pair is pair 0
    std::vector<int> pair_points, pair_played;  // per pair: the first engine's half points, games counted
    bool fault = false;
};

// Counts job's finished game, played from opening, and prints its line; true
// when it completed a pair.
bool count_game(const Job& job, const Opening& opening, Tally& t, std::FILE* games) {
    const std::vector<std::string> w = words_of(job.record);
    if (w.size() < 8) {
        std::fprintf(stderr, "tavrena-match: game %d was not played (its worker ended without a result)\n", job.game);
        t.fault = true;
        return false;
    }
    const bool white_won = w[0] == "1-0", black_won = w[0] == "0-1";
    const int half_points = white_won || black_won ? (white_won == (job.first_side == WHITE) ? 2 : 0) : 1;
    ++t.games[static_cast<std::size_t>(half_points)];
    t.fault = t.fault || w[2] == "1";
    char text[512];
    std::snprintf(text, sizeof text, "game %d opening %d first=%s result %s %s plies %s first_ms %s/%s second_ms %s/%s",
                  job.game, job.opening, job.first_side == WHITE ? "white" : "black", w[0].c_str(), w[1].c_str(),
                  w[3].c_str(), w[4].c_str(), w[5].c_str(), w[6].c_str(), w[7].c_str());
    std::printf("%s\n", text);
    std::fflush(stdout);
    if (games) {
        std::string moves;
        for (std::size_t i = 8; i < w.size(); ++i) moves += (i > 8 ? " " : "") + w[i];
        const std::string fen = opening.fen.empty() ? "" : " fen " + opening.fen;
        std::fprintf(games, "%s%s moves %s\n", text, fen.c_str(), moves.c_str());
        std::fflush(games);
    }
    const std::size_t o = static_cast<std::size_t>(job.opening - t.first_opening);
    t.pair_points[o] += half_points;
    if (++t.pair_played[o] < 2) return false;
    ++t.pairs[static_cast<std::size_t>(t.pair_points[o])];
    return true;
}

// ---------------------------------------------------------------------------
// The command line and the match.
// ---------------------------------------------------------------------------
int usage(const char* why) {
    std::fprintf(stderr, "tavrena-match: %s\n", why);
    std::fprintf(stderr, "usage: tavrena-match --first CMD --second CMD --openings FILE [--first-option N=V]...\n"
                         "       [--second-option N=V]... [--first-protocol uci|xboard]\n"
                         "       [--second-protocol uci|xboard] [--tc BASE+INC] [--from N] [--count N]\n"
                         "       [--max-plies N] [--games FILE] [--concurrency N]\n"
                         "       [--resign MOVES CP] [--draw FROM_MOVE MOVES CP] [--sprt ELO0 ELO1 [ALPHA BETA]]\n"
                         "(Elo is logistic: a difference d scores 1 / (1 + 10^(-d/400)))\n");
    return 2;
}

// text as a whole number, or as any number; false when it is not one.
bool read_int(const char* text, int* value) {
    char* end = nullptr;
    const long x = std::strtol(text, &end, 10);
    *value = static_cast<int>(x);
    return end != text && *end == '\0' && x >= -1000000000 && x <= 1000000000;
}
bool read_number(const char* text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

// The flags that take several values; i is left on the last value read.
bool read_adjudication_or_test(int argc, char** argv, int& i, Settings& s) {
    const std::string word = argv[i];
    AdjudicationRules& a = s.adjudication;
    if (word == "--resign") {
        if (i + 2 >= argc) return false;
        i += 2;
        return read_int(argv[i - 1], &a.resign_moves) && read_int(argv[i], &a.resign_cp) && a.resign_moves > 0 &&
               a.resign_cp > 0;
    }
    if (word == "--draw") {
        if (i + 3 >= argc) return false;
        i += 3;
        return read_int(argv[i - 2], &a.draw_from_move) && read_int(argv[i - 1], &a.draw_moves) &&
               read_int(argv[i], &a.draw_cp) && a.draw_from_move >= 0 && a.draw_moves > 0 && a.draw_cp >= 0;
    }
    // --sprt ELO0 ELO1, and ALPHA BETA when the two words after them are numbers.
    SprtTest& t = s.sprt_test;
    if (i + 2 >= argc) return false;
    s.sprt = true;
    i += 2;
    if (!read_number(argv[i - 1], &t.elo0) || !read_number(argv[i], &t.elo1) || t.elo0 >= t.elo1) return false;
    double alpha = 0, beta = 0;
    if (i + 2 < argc && read_number(argv[i + 1], &alpha) && read_number(argv[i + 2], &beta)) {
        t.alpha = alpha;
        t.beta = beta;
        i += 2;
    }
    return t.alpha > 0 && t.beta > 0 && t.alpha + t.beta < 1;
}

bool read_settings(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--resign" || word == "--draw" || word == "--sprt") {
            if (!read_adjudication_or_test(argc, argv, i, s)) return false;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (word == "--first") s.command[0] = value;
        else if (word == "--second") s.command[1] = value;
        else if (word == "--first-option") s.options[0].push_back(value);
        else if (word == "--second-option") s.options[1].push_back(value);
        else if (word == "--first-protocol" || word == "--second-protocol") {
            if (value != "uci" && value != "xboard") return false;
            s.xboard[word == "--first-protocol" ? 0 : 1] = value == "xboard";
        }
        else if (word == "--openings") s.openings_file = value;
        else if (word == "--games") s.games_file = value;
        else if (word == "--from") s.from = std::atoi(value.c_str());
        else if (word == "--count") s.count = std::atoi(value.c_str());
        else if (word == "--max-plies") s.max_plies = std::atoi(value.c_str());
        else if (word == "--concurrency") {
            if (!read_int(value.c_str(), &s.concurrency) || s.concurrency < 1) return false;
        } else if (word == "--tc") {
            const std::size_t plus = value.find('+');
            s.base_ms = static_cast<long long>(std::atof(value.substr(0, plus).c_str()) * 1000);
            s.increment_ms =
                plus == std::string::npos ? 0 : static_cast<long long>(std::atof(value.substr(plus + 1).c_str()) * 1000);
        } else return false;
    }
    return !s.command[0].empty() && !s.command[1].empty() && !s.openings_file.empty() && s.base_ms > 0 &&
           s.from >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    if (!read_settings(argc, argv, s)) return usage("bad command line");
    std::ifstream in(s.openings_file);
    if (!in) return usage("cannot read the openings file");
    // Every FEN is checked on the library's board before any game starts.
    new_game();
    std::vector<Opening> openings;
    int line_number = 0;
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        const std::vector<std::string> words = words_of(line);
        if (words.empty() || words[0][0] == '#') continue;
        Opening o;
        if (!read_opening(line, o)) {
            std::fprintf(stderr, "tavrena-match: %s line %d: not a position the engine can play from: %s\n",
                         s.openings_file.c_str(), line_number, o.fen.c_str());
            return 2;
        }
        openings.push_back(o);
    }
    std::FILE* games = s.games_file.empty() ? nullptr : std::fopen(s.games_file.c_str(), "a");

    // 1. The games in their order: each opening with the first engine as White, then as Black.
    std::vector<Job> jobs;
    for (int o = s.from; o < static_cast<int>(openings.size()) && o < s.from + s.count; ++o)
        for (const int first_side : {WHITE, BLACK}) {
            Job job;
            job.game = static_cast<int>(jobs.size()) + 1;
            job.opening = o;
            job.first_side = first_side;
            jobs.push_back(job);
        }
    Tally t;
    t.first_opening = s.from;
    t.pair_points.assign(jobs.size() / 2, 0);
    t.pair_played.assign(jobs.size() / 2, 0);

    // 2. Up to --concurrency games at a time, counted as they end, until the
    //    openings run out or the test has decided.
    std::vector<Job> running;
    std::size_t next = 0;
    bool decided = false;
    for (;;) {
        while (!decided && running.size() < static_cast<std::size_t>(s.concurrency) && next < jobs.size()) {
            Job job = jobs[next++];
            if (!start_job(job, s, openings[static_cast<std::size_t>(job.opening)])) {
                std::fprintf(stderr, "tavrena-match: game %d was not played (no process for it)\n", job.game);
                t.fault = true;
                continue;
            }
            running.push_back(job);
        }
        if (running.empty()) break;
        std::vector<pollfd> waiting;
        for (const Job& job : running) waiting.push_back({job.from_worker, POLLIN, 0});
        if (poll(waiting.data(), waiting.size(), -1) < 0 && errno != EINTR) break;
        for (std::size_t i = running.size(); i-- > 0;) {
            if (waiting[i].revents == 0 || read_job(running[i])) continue;
            const bool pair_done =
                count_game(running[i], openings[static_cast<std::size_t>(running[i].opening)], t, games);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            decided = decided || (s.sprt && pair_done && sprt_verdict(sprt_llr(t.pairs, s.sprt_test), s.sprt_test) != SPRT_OPEN);
        }
        if (decided) {
            for (Job& job : running) abandon_job(job);
            running.clear();
        }
    }
    if (games) std::fclose(games);

    // 3. The tally, the Elo difference, the pairs and the test.
    const long wins = t.games[2], draws = t.games[1], losses = t.games[0], played = wins + draws + losses;
    long pairs = 0;
    for (const long c : t.pairs) pairs += c;
    std::printf("total first W %ld D %ld L %ld of %ld\n", wins, draws, losses, played);
    const bool paired = played > 0 && played == 2 * pairs;
    std::printf("%s\n", paired ? elo_line(elo_from_pairs(t.pairs), "pairs").c_str()
                               : elo_line(elo_from_games(t.games), "games").c_str());
    std::printf("%s\n", pairs_line(t.pairs).c_str());
    if (s.sprt) std::printf("%s\n", sprt_line(t.pairs, s.sprt_test).c_str());
    return t.fault ? 1 : 0;
}
