// tools/selfplay.cpp (tavrena-selfplay): training positions from games of
// Tavrena against itself, for tavrena-train.
//
//   tavrena-selfplay OUT [--games N] [--nodes N] [--jobs N] [--seed N] [--openings FILE]
//                        [--random-plies MIN MAX] [--minutes M] [--network] [--hash MIB]
//                        [--win-score CP] [--win-plies N] [--draw-score CP] [--draw-plies N]
//                        [--draw-from PLY]
//   tavrena-selfplay shuffle OUT IN... [--seed N]
//   tavrena-selfplay dump FILE [COUNT]
//
// The games are played inside the program, not over UCI: each move is an
// iterative deepening search of its own (the engine's root search, held to a
// node budget) that is stopped hard at --nodes (default 5000) main and
// quiescence nodes, and starts no iteration once half of them are spent; the
// move and score are those of the last whole iteration. A game starts from an
// opening line of FILE (one line of moves from the start in UCI notation, '#'
// begins a comment; without FILE the starting position) and MIN to MAX random
// legal moves after it (default 2 to 5); a start whose first search scores
// beyond 300 centipawns either way is drawn again. It ends by the rules
// (mate, stalemate, threefold repetition, fifty moves, bare kings or one minor
// piece) or by adjudication: a win once the score, from White's view, has
// stayed beyond --win-score (default 1000) with one sign for --win-plies plies
// (default 8) or the search has found a mate; a draw once, from ply
// --draw-from (default 80) on, it has stayed within --draw-score (default 10)
// for --draw-plies plies (default 10).
//
// Every searched position is kept unless its side to move is in check, the
// move found is a capture or a promotion, or the score is a mate score; it is
// written as a 32-byte record (tools/training_record.h) with the search score
// and the game's result, both from White's view.
//
// --jobs N processes (default 1) play the games, the k-th job the games k,
// k + N, k + 2N, ...; the search state is the process's own, so the jobs are
// processes, not threads. Each game depends only on the seed (default 1) and
// its number: it starts from fresh keys and empty tables. When all are done
// OUT holds their records put in order and shuffled by the seed, so one seed
// and one --games make the same file byte for byte, whatever --jobs. --minutes M stops starting games
// after M minutes (the file then depends on the clock). --network plays with
// the evaluation network instead of the terms. --hash: each job's table, MiB
// (default 16; it is emptied for every game).
//
// shuffle: the records of the files IN, joined, put in order and shuffled by
// the seed into OUT.
// dump: the first COUNT records of FILE (all by default) as text lines
// "FEN;result;score" (no castling or en-passant field: the record has none),
// which tavrena-train reads with --labels.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "position/position.h"
#include "search/search.h"
#include "tools/training_record.h"

namespace {

// ---------------------------------------------------------------------------
// Settings, from the command line.
// ---------------------------------------------------------------------------
struct Settings {
    long games = 1000;
    std::int64_t nodes = 5000;
    int jobs = 1;
    std::uint64_t seed = 1;
    int random_min = 2, random_max = 5;
    double minutes = 0;  // 0: no limit
    bool network = false;
    int hash_mib = 16;
    int win_cp = 1000, win_plies = 8;
    int draw_cp = 10, draw_plies = 10, draw_from = 80;
};
Settings settings;
std::vector<std::vector<std::string>> opening_lines;
constexpr int START_SCORE_LIMIT = 300;  // a start scored beyond this is not a fair game
constexpr int GAME_PLIES_MOST = 600;    // a game this long is drawn

// splitmix64: each game's numbers follow from the seed and the game's number.
std::uint64_t random_next(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t random_below(std::uint64_t& state, std::uint64_t n) { return random_next(state) % n; }

// ---------------------------------------------------------------------------
// Moves.
// ---------------------------------------------------------------------------
Move& root_move(int i) { return move_stack[ply_start[0] + i]; }
int root_move_count() { return ply_start[1] - ply_start[0]; }

// The legal moves of the current position, in the generator's order.
std::vector<Move> legal_moves() {
    pos.ply = 0;
    generate_moves();
    std::vector<Move> legal;
    for (int i = 0; i < root_move_count(); ++i) {
        make_move(ply_start[0] + i);
        if (last_move_legal()) legal.push_back(root_move(i));
        unmake_move();
    }
    return legal;
}

// Plays m (from, to and promotion of a legal move) as a game move.
bool play_move(const Move& m) {
    pos.ply = 0;
    generate_moves();
    for (int i = 0; i < root_move_count(); ++i) {
        const Move& c = root_move(i);
        if (c.from != m.from || c.to != m.to || c.promotion != m.promotion) continue;
        make_move(ply_start[0] + i);
        pos.ply = 0;
        if (last_move_legal()) return true;
        unmake_move();
        return false;
    }
    return false;
}

// A move in UCI notation, played when legal.
bool play_text(const std::string& text) {
    if (text.size() != 4 && text.size() != 5) return false;
    Move m{};
    m.from = static_cast<std::int8_t>((text[0] - 'a' + 1) + 10 * (text[1] - '0' + 1));
    m.to = static_cast<std::int8_t>((text[2] - 'a' + 1) + 10 * (text[3] - '0' + 1));
    if (text.size() == 5) {
        const char* at = std::strchr("nbrq", text[4]);
        if (at == nullptr) return false;
        m.promotion = static_cast<std::int8_t>(at - "nbrq" + KNIGHT);
    }
    return play_move(m);
}

// ---------------------------------------------------------------------------
// The search of one move: the engine's root search, iteration by iteration as
// think runs it (the window below the last score for the first move, a null
// window and a re-search for the others), held to the node budget. Returns the
// move and the score (side to move's view) of the last whole iteration; the
// root must have a legal move.
// ---------------------------------------------------------------------------
struct SearchResult {
    Move move;
    std::int32_t score;
    std::int32_t depth;
    std::int64_t nodes;  // main and quiescence nodes spent, the stopped iteration's included
};

SearchResult search_position() {
    // 1. The search's state as think sets it up, with the node cap as the only limit.
    stop_search = false;
    search_start_ms = now_ms();
    search_time_ms = NO_TIME_LIMIT_MS;
    search_limit_ms = NO_TIME_LIMIT_MS;
    deadline_ms = static_cast<std::int32_t>(static_cast<std::uint32_t>(search_start_ms) +
                                            static_cast<std::uint32_t>(search_time_ms));
    search_node_limit = settings.nodes;
    poll_mask = settings.nodes <= NODE_LIMIT_POLL_MASK ? 0 : NODE_LIMIT_POLL_MASK;
    nodes = qnodes = 0;
    sel_depth = 0;
    pos.ply = 0;
    clear_move_ordering();
    generate_moves();

    // 2. The legal root moves first, by their ordering scores (equal ones keep
    //    the generator's order).
    const int n = root_move_count();
    int legal = 0;
    for (int i = 0; i < n; ++i) {
        make_move(ply_start[0] + i);
        const bool ok = last_move_legal() != 0;
        unmake_move();
        if (!ok) root_move(i).score = -SCORE_INFINITE;
        legal += ok;
    }
    Move* const list = &root_move(0);
    for (int i = 1; i < n; ++i) {
        const Move carried = list[i];
        int j = i;
        while (j > 0 && list[j - 1].score < carried.score) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = carried;
    }

    // 3. Iterations until the cap stops one, or half the budget is spent
    //    before the next, or a mate is found.
    SearchResult found{list[0], 0, 0, 0};
    std::int32_t score = 0;
    for (iteration = 1; iteration < MAX_PLY; ++iteration) {
        if (iteration > 1 && (static_cast<std::int64_t>(nodes) + qnodes) * 2 >= settings.nodes) break;
        if (legal == 1 && iteration > 1) break;
        const std::int32_t depth = 2 * iteration - 2;
        std::int32_t alpha = iteration == 1 ? -SCORE_INFINITE : (score - 100 > -SCORE_INFINITE ? score - 100 : -SCORE_INFINITE);
        std::int32_t beta = iteration == 1 ? SCORE_INFINITE : score;
        for (int i = 0; i < legal && !stop_search; ++i) {
            pv[0][0].from = 0;
            first_root_move = i == 0;
            std::int32_t s = search_root_move(i, alpha, beta, depth);
            if (i == 0) {
                if (s <= alpha && !stop_search)
                    s = search_root_move(0, -SCORE_INFINITE, s, depth);
                else if (s >= beta && !stop_search)
                    s = search_root_move(0, s, SCORE_INFINITE, depth);
                alpha = s;
                beta = s + 1;
            } else if (s > alpha && !stop_search) {
                const std::int32_t s2 = search_root_move(i, s, SCORE_INFINITE, depth);
                if (s2 > alpha && !stop_search) {
                    const Move leader = list[i];
                    for (int j = i; j > 0; --j) list[j] = list[j - 1];
                    list[0] = leader;
                    alpha = s2;
                    beta = s2 + 1;
                }
            }
        }
        if (stop_search) break;  // a stopped iteration says nothing
        score = alpha;
        found = SearchResult{list[0], score, iteration, 0};
        if (score > MATE_BOUND || score < -MATE_BOUND) break;
    }
    search_node_limit = 0;
    stop_search = false;
    found.nodes = static_cast<std::int64_t>(nodes) + qnodes;
    return found;
}

// ---------------------------------------------------------------------------
// The rules' endings the search does not see at the root.
// ---------------------------------------------------------------------------
bool threefold_repetition() {
    int seen = 0;
    const int first = pos.history_count - pos.fifty_move_counter;
    for (int i = pos.history_count - 2; i >= 0 && i >= first; i -= 2)
        if (pos.history[i].key == pos.hash_key && ++seen == 2) return true;
    return false;
}

// Bare kings, or a king and one knight or bishop against a bare king.
bool too_little_material() {
    const int pawns = pos.white_pawn_count + pos.black_pawn_count;
    const int pieces = pos.white_piece_count + pos.black_piece_count;
    if (pawns > 0 || pieces > 1) return false;
    if (pieces == 0) return true;
    for (std::uint64_t set = pos.white_men | pos.black_men; set != 0; set &= set - 1) {
        const int code = pos.board[CELL_OF_BIT[__builtin_ctzll(set)]];
        const int kind = code < 0 ? -code : code;
        if (kind == KNIGHT || kind == BISHOP) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Records.
// ---------------------------------------------------------------------------
TrainingRecord record_of_position(std::int32_t white_score, int ply) {
    int board64[64] = {};
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) {
            const int code = pos.board[10 * (rank + 1) + file];
            if (code == EMPTY) continue;
            board64[8 * (rank - 1) + (file - 1)] = (code > 0 ? code : 8 - code);
        }
    TrainingRecord r{};
    record_from_board(board64, &r);
    r.score = static_cast<std::int16_t>(white_score);
    r.side_to_move = pos.side_to_move == WHITE ? 0 : 1;
    r.ply = static_cast<std::uint16_t>(ply);
    r.fifty = static_cast<std::uint8_t>(pos.fifty_move_counter > 255 ? 255 : pos.fifty_move_counter);
    return r;
}

struct GameTotals {
    long games = 0, positions = 0, white_wins = 0, draws = 0, black_wins = 0;
    long adjudicated_wins = 0, adjudicated_draws = 0, plies = 0, restarts = 0;
    long long depth_sum = 0, node_sum = 0;  // over the searches of the games' moves
};

// The opening of game g: a line and random moves, searched once to see that
// the start is fair. False when this draw of the numbers gives none.
bool set_up_opening(std::uint64_t& state) {
    restart_key_sequence();  // the same keys for every game, whatever ran before
    new_game();
    if (!opening_lines.empty()) {
        const std::vector<std::string>& line = opening_lines[random_below(state, opening_lines.size())];
        for (const std::string& m : line)
            if (!play_text(m)) return false;
    }
    const int extra = settings.random_min +
                      static_cast<int>(random_below(state, static_cast<std::uint64_t>(settings.random_max - settings.random_min + 1)));
    for (int k = 0; k < extra; ++k) {
        const std::vector<Move> legal = legal_moves();
        if (legal.empty() || !play_move(legal[random_below(state, legal.size())])) return false;
    }
    if (legal_moves().empty()) return false;
    const SearchResult first = search_position();
    return first.score <= START_SCORE_LIMIT && first.score >= -START_SCORE_LIMIT;
}

// Plays game g and appends its kept positions to out.
void play_game(long g, std::FILE* out, GameTotals* totals) {
    std::uint64_t state = settings.seed * 0xD1B54A32D192ED03ull ^ static_cast<std::uint64_t>(g) * 0x9E3779B97F4A7C15ull;
    while (!set_up_opening(state)) ++totals->restarts;

    std::vector<TrainingRecord> kept;
    int result = 0;  // White's view
    int win_run = 0, draw_run = 0, plies = 0;
    bool adjudicated = false;
    for (;; ++plies) {
        // 1. The rules.
        const std::vector<Move> legal = legal_moves();
        if (legal.empty()) {
            result = in_check(pos.side_to_move) ? -pos.side_to_move : 0;  // WHITE = 1, BLACK = -1
            break;
        }
        if (pos.fifty_move_counter >= 100 || threefold_repetition() || too_little_material() ||
            plies >= GAME_PLIES_MOST || game_too_long())
            break;

        // 2. The search, and the position when it is quiet.
        const SearchResult found = search_position();
        totals->depth_sum += found.depth;
        totals->node_sum += found.nodes;
        const std::int32_t white_score = pos.side_to_move == WHITE ? found.score : -found.score;
        const bool mate = found.score > MATE_BOUND || found.score < -MATE_BOUND;
        if (!mate && !in_check(pos.side_to_move) && found.move.captured == 0 && found.move.promotion == 0)
            kept.push_back(record_of_position(white_score, pos.history_count));

        // 3. Adjudication.
        if (mate) {
            result = white_score > 0 ? 1 : -1;
            adjudicated = true;
            break;
        }
        if (white_score >= settings.win_cp)
            win_run = win_run > 0 ? win_run + 1 : 1;
        else if (white_score <= -settings.win_cp)
            win_run = win_run < 0 ? win_run - 1 : -1;
        else
            win_run = 0;
        if (win_run >= settings.win_plies || -win_run >= settings.win_plies) {
            result = win_run > 0 ? 1 : -1;
            adjudicated = true;
            break;
        }
        draw_run = white_score <= settings.draw_cp && white_score >= -settings.draw_cp ? draw_run + 1 : 0;
        if (pos.history_count >= settings.draw_from && draw_run >= settings.draw_plies) {
            adjudicated = true;
            break;
        }
        if (!play_move(found.move)) break;  // cannot happen: the move is legal
    }
    for (TrainingRecord& r : kept) r.result = static_cast<std::int8_t>(result);
    if (!kept.empty()) std::fwrite(kept.data(), sizeof(TrainingRecord), kept.size(), out);
    ++totals->games;
    totals->positions += static_cast<long>(kept.size());
    totals->plies += plies;
    (result > 0 ? totals->white_wins : result < 0 ? totals->black_wins : totals->draws) += 1;
    if (adjudicated) (result == 0 ? totals->adjudicated_draws : totals->adjudicated_wins) += 1;
}

void print_totals(const char* who, const GameTotals& t, double seconds) {
    std::fprintf(stderr,
                 "%s: %ld games (+%ld =%ld -%ld; adjudicated %ld wins, %ld draws; %ld starts drawn again), "
                 "%ld plies (depth %.1f, %.0f nodes a move), %ld positions, %.0f s, %.1f positions/s\n",
                 who, t.games, t.white_wins, t.draws, t.black_wins, t.adjudicated_wins, t.adjudicated_draws,
                 t.restarts, t.plies, t.plies ? static_cast<double>(t.depth_sum) / t.plies : 0.0,
                 t.plies ? static_cast<double>(t.node_sum) / t.plies : 0.0, t.positions, seconds,
                 seconds > 0 ? t.positions / seconds : 0.0);
}

double seconds_since(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - start.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec - start.tv_nsec);
}

// One job: the games job, job + jobs, ... into path.
int run_job(int job, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "tavrena-selfplay: cannot write %s\n", path.c_str());
        return 2;
    }
    search_quiet = true;
    if (!set_hash_size_mib(settings.hash_mib)) return 1;
    allocate_hash_tables();
    network_on = settings.network;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    GameTotals totals;
    for (long g = job; g < settings.games; g += settings.jobs) {
        if (settings.minutes > 0 && seconds_since(start) > settings.minutes * 60) break;
        play_game(g, out, &totals);
        if (totals.games % 200 == 0) {
            std::fflush(out);
            const std::string who = "job " + std::to_string(job);
            print_totals(who.c_str(), totals, seconds_since(start));
        }
    }
    std::fclose(out);
    const std::string who = "job " + std::to_string(job) + " done";
    print_totals(who.c_str(), totals, seconds_since(start));
    return 0;
}

// ---------------------------------------------------------------------------
// Shuffling: every record of the inputs into out, in an order drawn from seed.
// ---------------------------------------------------------------------------
int shuffle_records(const std::vector<std::string>& inputs, const std::string& out_path, std::uint64_t seed) {
    std::vector<TrainingRecord> all;
    for (const std::string& path : inputs) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "tavrena-selfplay: cannot read %s\n", path.c_str());
            return 2;
        }
        TrainingRecord buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, sizeof(TrainingRecord), 4096, in)) > 0;)
            all.insert(all.end(), buffer, buffer + got);
        std::fclose(in);
    }
    // In content order first, so that the file does not depend on how the
    // games were shared out among the jobs.
    std::sort(all.begin(), all.end(), [](const TrainingRecord& a, const TrainingRecord& b) {
        return std::memcmp(&a, &b, sizeof(TrainingRecord)) < 0;
    });
    std::uint64_t state = seed ^ 0x5DEECE66Dull;
    for (std::size_t i = all.size(); i > 1; --i) std::swap(all[i - 1], all[random_below(state, i)]);
    std::FILE* out = std::fopen(out_path.c_str(), "wb");
    if (!out || std::fwrite(all.data(), sizeof(TrainingRecord), all.size(), out) != all.size()) {
        std::fprintf(stderr, "tavrena-selfplay: cannot write %s\n", out_path.c_str());
        return 2;
    }
    std::fclose(out);
    std::fprintf(stderr, "%zu positions shuffled into %s\n", all.size(), out_path.c_str());
    return 0;
}

// The records of path as text, one a line, as tools/label-positions.py writes
// them: "FEN;result;score", the result 1, 0.5 or 0 and the score in
// centipawns, both from White's view.
int dump_records(const char* path, long most) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::fprintf(stderr, "tavrena-selfplay: cannot read %s\n", path);
        return 2;
    }
    TrainingRecord r{};
    for (long n = 0; (most <= 0 || n < most) && std::fread(&r, sizeof r, 1, in) == 1; ++n) {
        int squares[RECORD_MOST_MEN], codes[RECORD_MOST_MEN], board64[64] = {};
        const int count = record_men(r, squares, codes);
        for (int k = 0; k < count; ++k) board64[squares[k]] = codes[k];
        std::string placement;
        for (int rank = 7; rank >= 0; --rank) {
            int empty = 0;
            for (int file = 0; file < 8; ++file) {
                const int code = board64[8 * rank + file];
                if (code == 0) {
                    ++empty;
                    continue;
                }
                if (empty) placement += static_cast<char>('0' + empty);
                empty = 0;
                const char letter = " pnbrqk"[code & 7];
                placement += code < 8 ? static_cast<char>(letter - 'a' + 'A') : letter;
            }
            if (empty) placement += static_cast<char>('0' + empty);
            if (rank > 0) placement += '/';
        }
        std::printf("%s %c - - %d %d;%s;%d\n", placement.c_str(), r.side_to_move ? 'b' : 'w', r.fifty,
                    r.ply / 2 + 1, r.result > 0 ? "1" : r.result < 0 ? "0" : "0.5", r.score);
    }
    std::fclose(in);
    return 0;
}

bool read_openings(const char* path) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> moves;
        for (std::string w; words >> w;) moves.push_back(w);
        if (!moves.empty()) opening_lines.push_back(moves);
    }
    return !opening_lines.empty();
}

int usage() {
    std::fprintf(stderr,
                 "usage: tavrena-selfplay OUT [--games N] [--nodes N] [--jobs N] [--seed N] [--openings FILE]\n"
                 "                            [--random-plies MIN MAX] [--minutes M] [--network] [--hash MIB]\n"
                 "                            [--win-score CP] [--win-plies N] [--draw-score CP] [--draw-plies N]\n"
                 "                            [--draw-from PLY]\n"
                 "       tavrena-selfplay shuffle OUT IN... [--seed N]\n"
                 "       tavrena-selfplay dump FILE [COUNT]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    // 1. The shuffle of files already written.
    if (std::strcmp(argv[1], "shuffle") == 0) {
        std::vector<std::string> inputs;
        std::uint64_t seed = 1;
        for (int a = 3; a < argc; ++a) {
            if (std::strcmp(argv[a], "--seed") == 0 && a + 1 < argc)
                seed = std::strtoull(argv[++a], nullptr, 10);
            else
                inputs.push_back(argv[a]);
        }
        if (argc < 4 || inputs.empty()) return usage();
        return shuffle_records(inputs, argv[2], seed);
    }

    if (std::strcmp(argv[1], "dump") == 0 && argc >= 3) return dump_records(argv[2], argc > 3 ? std::atol(argv[3]) : 0);

    // 2. The settings.
    const std::string out = argv[1];
    for (int a = 2; a < argc; ++a) {
        const char* o = argv[a];
        const bool more = a + 1 < argc;
        auto next = [&]() { return std::atof(argv[++a]); };
        if (std::strcmp(o, "--games") == 0 && more) settings.games = static_cast<long>(next());
        else if (std::strcmp(o, "--nodes") == 0 && more) settings.nodes = static_cast<std::int64_t>(next());
        else if (std::strcmp(o, "--jobs") == 0 && more) settings.jobs = static_cast<int>(next());
        else if (std::strcmp(o, "--seed") == 0 && more) settings.seed = std::strtoull(argv[++a], nullptr, 10);
        else if (std::strcmp(o, "--minutes") == 0 && more) settings.minutes = next();
        else if (std::strcmp(o, "--hash") == 0 && more) settings.hash_mib = static_cast<int>(next());
        else if (std::strcmp(o, "--win-score") == 0 && more) settings.win_cp = static_cast<int>(next());
        else if (std::strcmp(o, "--win-plies") == 0 && more) settings.win_plies = static_cast<int>(next());
        else if (std::strcmp(o, "--draw-score") == 0 && more) settings.draw_cp = static_cast<int>(next());
        else if (std::strcmp(o, "--draw-plies") == 0 && more) settings.draw_plies = static_cast<int>(next());
        else if (std::strcmp(o, "--draw-from") == 0 && more) settings.draw_from = static_cast<int>(next());
        else if (std::strcmp(o, "--network") == 0) settings.network = true;
        else if (std::strcmp(o, "--random-plies") == 0 && a + 2 < argc) {
            settings.random_min = std::atoi(argv[++a]);
            settings.random_max = std::atoi(argv[++a]);
        } else if (std::strcmp(o, "--openings") == 0 && more) {
            if (!read_openings(argv[++a])) {
                std::fprintf(stderr, "tavrena-selfplay: no opening lines in %s\n", argv[a]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "tavrena-selfplay: unknown or incomplete option %s\n", o);
            return usage();
        }
    }
    if (settings.games < 1 || settings.nodes < 1 || settings.jobs < 1 || settings.random_min < 0 ||
        settings.random_max < settings.random_min || settings.hash_mib < 1)
        return usage();

    // 3. The jobs, one process each, then their records shuffled into OUT.
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    std::vector<std::string> parts;
    std::vector<pid_t> children;
    for (int job = 0; job < settings.jobs; ++job) {
        parts.push_back(out + ".part" + std::to_string(job));
        std::fflush(stderr);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("tavrena-selfplay: fork");
            return 1;
        }
        if (child == 0) std::_Exit(run_job(job, parts.back()));
        children.push_back(child);
    }
    bool failed = false;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    if (failed) {
        std::fprintf(stderr, "tavrena-selfplay: a job failed; its parts are left in place\n");
        return 1;
    }
    const int status = shuffle_records(parts, out, settings.seed);
    if (status == 0)
        for (const std::string& p : parts) std::remove(p.c_str());
    std::fprintf(stderr, "tavrena-selfplay: %.0f s in all\n", seconds_since(start));
    return status;
}
