// What GUIs and testers read from a UCI search: the clock kept when the
// increment exceeds it, a fixed move time spent, node limits met and repeated,
// lines from the first iteration and a closing line, mates as mates, the ponder
// move after a stopped ponder search, and several lines (MultiPV).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/engine_process.h"

namespace {

const std::string KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// An engine in UCI mode, ready for commands.
EngineProcess uci_engine() {
    EngineProcess engine = start_engine();
    send(engine, "uci\nisready\n");
    EXPECT_TRUE(wait_for(engine, "readyok\n")) << engine.output;
    return engine;
}

// Sends the position, waits until it is taken in, then sends go and waits for
// the whole bestmove line. Returns what the search printed, bestmove included;
// *ms is the time from sending go to the bestmove line's arrival.
std::string search(EngineProcess& engine, const std::string& position, const std::string& go,
                   long long* ms = nullptr) {
    send(engine, position + "\nisready\n");
    const std::size_t ready = engine.output.size();
    EXPECT_TRUE(wait_for(engine, "readyok\n", 60000, ready)) << engine.output;
    const std::size_t from = engine.output.find("readyok\n", ready) + 8;
    const auto start = std::chrono::steady_clock::now();
    send(engine, go + "\n");
    EXPECT_TRUE(wait_for(engine, "bestmove ", 60000, from)) << go << "\n" << engine.output.substr(from);
    const std::size_t best = engine.output.find("bestmove ", from);
    EXPECT_TRUE(wait_for(engine, "\n", 10000, best));
    if (ms)
        *ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                  .count();
    return engine.output.substr(from);
}

// The info lines of a search's output with their depth, multipv rank (0 when
// absent), score text ("cp 35", "mate -3", "" when none), nodes and pv.
struct Info {
    int depth = 0, rank = 0;
    std::string score;
    long long nodes = 0;
    std::vector<std::string> pv;
};

std::vector<Info> info_lines(const std::string& output) {
    std::vector<Info> lines;
    const std::regex line(
        "info depth ([0-9]+) seldepth [0-9]+( multipv ([0-9]+))?( score (cp|mate) (-?[0-9]+))?"
        "( upperbound| lowerbound)? nodes ([0-9]+) nps [0-9]+ time [0-9]+ hashfull [0-9]+ pv"
        "(( [a-h][1-8][a-h][1-8][nbrq]?)*)\n");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        Info info;
        info.depth = std::stoi(m[1]);
        info.rank = m[3].matched ? std::stoi(m[3]) : 0;
        if (m[4].matched) info.score = m[5].str() + " " + m[6].str();
        info.nodes = std::stoll(m[8]);
        std::istringstream moves(m[9]);
        for (std::string mv; moves >> mv;) info.pv.push_back(mv);
        lines.push_back(info);
    }
    return lines;
}

// The line right before bestmove, which must be the closing info line.
Info closing_line(const std::string& output) {
    const std::size_t best = output.find("\nbestmove ");
    const std::size_t start = output.rfind('\n', best - 1);
    const std::vector<Info> last = info_lines(output.substr(start + 1, best - start));
    EXPECT_EQ(last.size(), 1u) << output;
    return last.empty() ? Info{} : last[0];
}

std::string best_move(const std::string& output) {
    std::smatch m;
    return std::regex_search(output, m, std::regex("bestmove ([a-h1-8]{4}[nbrq]?)")) ? m[1].str() : "";
}

TEST(UciSearch, NoMoveOutlastsTheClockWhenTheIncrementExceedsIt) {
    // The budget rule alone (a 30th of the clock and half the increment, up to
    // twice that) would take seconds here; the answer must come before the
    // clock less the Move Overhead (30 ms) has run out.
    EngineProcess engine = uci_engine();
    const int cases[][2] = {{50, 1000}, {100, 2000}, {300, 5000}, {800, 10000}, {3000, 10000}};
    for (const auto& c : cases) {
        long long ms = 0;
        const std::string clock = std::to_string(c[0]), inc = std::to_string(c[1]);
        const std::string out =
            search(engine, "ucinewgame\nposition fen " + KIWIPETE,
                   "go wtime " + clock + " btime " + clock + " winc " + inc + " binc " + inc, &ms);
        EXPECT_LT(ms, c[0] - 30) << "wtime " << c[0] << " winc " << c[1] << "\n" << out;
        EXPECT_NE(best_move(out), "") << out;
    }
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(UciSearch, AFixedMoveTimeIsSpent) {
    // movetime T ends between 0.95 T and T + 50 ms, as the interface set it.
    EngineProcess engine = uci_engine();
    for (const int t : {300, 1000}) {
        long long ms = 0;
        const std::string out =
            search(engine, "position fen " + KIWIPETE, "go movetime " + std::to_string(t), &ms);
        EXPECT_GE(ms, t * 95 / 100) << out;
        EXPECT_LE(ms, t + 50) << out;
    }
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(UciSearch, NodeLimitsAreMetAndRepeated) {
    // The closing line counts the whole search: at least N nodes and at most 1 %
    // (or 1000) more, and a limit below the poll interval (64 nodes) is polled at
    // every node, so 10 stops near 10; after ucinewgame the same N gives the same
    // move and count.
    EngineProcess engine = uci_engine();
    for (const long long n : {10LL, 1000LL, 20000LL, 200000LL}) {
        const long long most = n < 64 ? n + 20 : n + std::max(n / 100, 1000LL);
        Info first;
        std::string first_move;
        for (int run = 0; run < 2; ++run) {
            const std::string out =
                search(engine, "ucinewgame\nposition fen " + KIWIPETE, "go nodes " + std::to_string(n));
            const Info closing = closing_line(out);
            EXPECT_GE(closing.nodes, n) << out;
            EXPECT_LE(closing.nodes, most) << out;
            if (run == 0) {
                first = closing;
                first_move = best_move(out);
            } else {
                EXPECT_EQ(closing.nodes, first.nodes) << out;
                EXPECT_EQ(best_move(out), first_move) << out;
            }
        }
    }
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(UciSearch, LinesFromTheFirstIterationAndAClosingLine) {
    // Every iteration from depth 1 reports; the line before bestmove repeats the
    // last depth, score and pv with the search's nodes. A mate found early is a
    // mate (the knight takes on f6 with mate in two), and a root without a move
    // gets a depth-0 line.
    EngineProcess engine = uci_engine();
    const std::string out = search(engine, "position fen " + KIWIPETE, "go depth 5");
    const std::vector<Info> lines = info_lines(out);
    std::vector<bool> seen(6, false);
    for (const Info& info : lines)
        if (info.depth >= 1 && info.depth <= 5) seen[info.depth] = true;
    for (int d = 1; d <= 5; ++d) EXPECT_TRUE(seen[d]) << "depth " << d << "\n" << out;
    const Info closing = closing_line(out);
    ASSERT_GE(lines.size(), 2u);
    const Info& last = lines[lines.size() - 2];
    EXPECT_EQ(closing.depth, 5);
    EXPECT_EQ(closing.score, last.score);
    EXPECT_EQ(closing.pv, last.pv);
    EXPECT_GE(closing.nodes, last.nodes);
    EXPECT_EQ(closing.pv.at(0), best_move(out));

    const std::string mate =
        search(engine, "position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10",
               "go depth 8");
    EXPECT_EQ(closing_line(mate).score, "mate 2") << mate;
    EXPECT_EQ(best_move(mate), "d5f6");
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(UciSearch, NoMateReachesTheInterfaceAsCentipawns) {
    // The bare king is mated in time; the table's bounds clamped inside the mate
    // range must not show as hundreds of pawns. A mate in one is mate 1.
    EngineProcess engine = uci_engine();
    const std::string out = search(engine, "position fen 8/8/8/4k3/8/8/8/3QK3 b - - 0 1", "go movetime 2500");
    for (const Info& info : info_lines(out)) {
        if (info.score.rfind("cp ", 0) == 0)
            EXPECT_LT(std::abs(std::stoi(info.score.substr(3))), 30000) << out;
        if (info.score.rfind("mate ", 0) == 0) EXPECT_LT(std::stoi(info.score.substr(5)), 0) << out;
    }
    const std::string one = search(engine, "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go depth 4");
    EXPECT_EQ(closing_line(one).score, "mate 1") << one;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(UciSearch, AStoppedPonderSearchNamesItsPonderMove) {
    EngineProcess engine = uci_engine();
    for (const int wait_ms : {100, 300, 1000}) {
        send(engine, "position startpos moves e2e4 e7e5 g1f3\ngo ponder wtime 5000 btime 5000\n");
        const std::size_t from = engine.output.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        send(engine, "stop\n");
        ASSERT_TRUE(wait_for(engine, "bestmove ", 20000, from));
        ASSERT_TRUE(wait_for(engine, "\n", 5000, engine.output.find("bestmove ", from)));
        const std::string out = engine.output.substr(from);
        EXPECT_TRUE(std::regex_search(out, std::regex("\nbestmove [a-h1-8]{4} ponder [a-h1-8]{4}\n"))) << out;
    }
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

// The pv played on the engine's own board: a move that is not legal there is
// named in an info string.
bool pv_legal(EngineProcess& engine, const std::string& fen, const std::vector<std::string>& pv) {
    std::string moves;
    for (const std::string& m : pv) moves += " " + m;
    const std::size_t from = engine.output.size();
    send(engine, "position fen " + fen + " moves" + moves + "\nisready\n");
    EXPECT_TRUE(wait_for(engine, "readyok\n", 20000, from));
    return engine.output.find("Illegal move", from) == std::string::npos;
}

TEST(UciSearch, MultiPvRanksSeveralLines) {
    EngineProcess engine = uci_engine();
    send(engine, "setoption name MultiPV value 3\n");
    const std::string out = search(engine, "position fen " + KIWIPETE, "go depth 8");
    // Each depth from 1 to 8 has ranks 1, 2, 3 in that order (the closing line,
    // rank 1 again, comes last); at depth 8 the three first moves differ, the
    // scores do not rise, and every pv is legal.
    std::vector<Info> lines = info_lines(out);
    EXPECT_EQ(closing_line(out).rank, 1);
    lines.pop_back();
    std::vector<Info> depth8;
    for (int d = 1; d <= 8; ++d) {
        std::vector<int> ranks;
        for (const Info& info : lines)
            if (info.depth == d) ranks.push_back(info.rank);
        EXPECT_EQ(ranks, (std::vector<int>{1, 2, 3})) << "depth " << d << "\n" << out;
    }
    for (const Info& info : lines)
        if (info.depth == 8) depth8.push_back(info);
    ASSERT_EQ(depth8.size(), 3u) << out;
    EXPECT_NE(depth8[0].pv.at(0), depth8[1].pv.at(0));
    EXPECT_NE(depth8[0].pv.at(0), depth8[2].pv.at(0));
    EXPECT_NE(depth8[1].pv.at(0), depth8[2].pv.at(0));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(depth8[r].score.rfind("cp ", 0), 0u) << out;
        if (r > 0)
            EXPECT_LE(std::stoi(depth8[r].score.substr(3)), std::stoi(depth8[r - 1].score.substr(3))) << out;
        EXPECT_TRUE(pv_legal(engine, KIWIPETE, depth8[r].pv)) << depth8[r].pv.size();
    }
    EXPECT_EQ(best_move(out), depth8[0].pv.at(0));

    // More lines than moves: as many as there are (the king in the corner has
    // three); searchmoves keeps two of Kiwipete's.
    send(engine, "setoption name MultiPV value 5\n");
    const std::string corner = search(engine, "position fen 7k/8/8/8/8/8/8/K7 w - - 0 1", "go depth 3");
    for (const Info& info : info_lines(corner)) EXPECT_LE(info.rank, 3) << corner;
    EXPECT_EQ(count_of(corner, " multipv 3 "), 3) << corner;
    const std::string two = search(engine, "position fen " + KIWIPETE, "go depth 3 searchmoves e2a6 a2a3");
    EXPECT_EQ(count_of(two, " multipv 2 "), 3) << two;
    EXPECT_EQ(count_of(two, " multipv 3 "), 0) << two;

    // One line is the plain search: the same nodes, no rank shown.
    send(engine, "setoption name MultiPV value 1\n");
    const std::string plain = search(engine, "ucinewgame\nposition fen " + KIWIPETE, "go depth 6");
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
    EngineProcess fresh = uci_engine();
    const std::string unset = search(fresh, "ucinewgame\nposition fen " + KIWIPETE, "go depth 6");
    EXPECT_EQ(plain.find("multipv"), std::string::npos) << plain;
    EXPECT_EQ(closing_line(plain).nodes, closing_line(unset).nodes);
    close_input(fresh);
    EXPECT_EQ(wait_exit(fresh), 1);
}

// Lines of at least eight moves from depth 8 on, in a search whose table
// (1 MiB, 32768 slots) is full from depth 10: the line as the search's own
// table of lines cut it, at re-searches answered by their bound and at table
// hits, had one or two moves at depths 8, 10 and 11 here. Every line is legal.
TEST(UciSearch, TheWholeLineHoweverFullTheTable) {
    const std::string fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
    EngineProcess engine = uci_engine();
    send(engine, "setoption name Hash value 1\n");
    const std::string out = search(engine, "ucinewgame\nposition fen " + fen, "go depth 12");
    EXPECT_EQ(closing_line(out).depth, 12) << out;
    std::smatch full;
    ASSERT_TRUE(std::regex_search(out, full, std::regex("hashfull ([0-9]+) pv[^\n]*\nbestmove"))) << out;
    EXPECT_GE(std::stoi(full[1]), 900) << out;
    for (const Info& info : info_lines(out)) {
        if (info.depth >= 8) EXPECT_GE(info.pv.size(), 8u) << "depth " << info.depth << "\n" << out;
        EXPECT_TRUE(pv_legal(engine, fen, info.pv)) << out;
    }
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

// Whatever ends the search (its depth, a node count or the clock in the middle
// of an iteration, several lines, a level of play choosing another move than
// its best line's), the line before bestmove begins with the bestmove and is legal.
TEST(UciSearch, TheClosingLineBeginsWithTheBestMove) {
    const std::vector<std::string> fens = {
        KIWIPETE,
        "rnbqkb1r/pp2pppp/5n2/2pp4/3P4/2P1PN2/PP3PPP/RNBQKB1R b KQkq - 0 4",
        "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    };
    struct Kind {
        const char* options;  // set before, undone after
        const char* go;
        const char* undo;
    };
    const Kind kinds[] = {
        {"", "go depth 7", ""},
        {"", "go nodes 20000", ""},
        {"", "go nodes 50000", ""},
        {"", "go movetime 40", ""},
        {"setoption name MultiPV value 3\n", "go nodes 30000", "setoption name MultiPV value 1\n"},
        {"setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1000\n"
         "setoption name StrengthRandom value 7\n",
         "go depth 20", "setoption name UCI_LimitStrength value false\n"},
    };
    EngineProcess engine = uci_engine();
    int choices = 0;  // searches whose last running line was not the move played
    for (const Kind& kind : kinds) {
        send(engine, kind.options);
        for (const std::string& fen : fens) {
            const std::string out = search(engine, "ucinewgame\nposition fen " + fen, kind.go);
            const Info closing = closing_line(out);
            ASSERT_FALSE(closing.pv.empty()) << kind.go << "\n" << out;
            EXPECT_EQ(closing.pv[0], best_move(out)) << kind.go << "\n" << out;
            EXPECT_TRUE(pv_legal(engine, fen, closing.pv)) << kind.go << "\n" << out;
            const std::vector<Info> lines = info_lines(out);
            if (lines.size() >= 2 && lines[lines.size() - 2].pv.at(0) != closing.pv[0]) ++choices;
        }
        send(engine, kind.undo);
    }
    EXPECT_GT(choices, 0);  // the level at 1000 chooses among near-best moves
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

// Shredder-FEN in standard chess (UCI_Chess960 off): the file letters give the
// rights KQkq give, and the en-passant square and the clocks after them count
// (Black's castlings are blocked here, White's are not).
TEST(UciSearch, ShredderFenInStandardChess) {
    EngineProcess engine = uci_engine();
    const std::string fen = "r2Nkb1r/1N6/1p1p4/3P1npp/P3ppP1/BQ1BP3/P4P1P/R3K2R b HAha g3 0 29";
    for (const std::vector<std::string>& moves : std::vector<std::vector<std::string>>{
             {"f4g3"}, {"f5e7", "e1g1"}, {"f5e7", "e1c1"}})
        EXPECT_TRUE(pv_legal(engine, fen, moves)) << moves.back();
    // Ninety-nine half-moves without a capture or a pawn move: the mate in two is
    // a draw, as with KQ.
    for (const char* castling : {"HA", "KQ"}) {
        const std::string out =
            search(engine, std::string("ucinewgame\nposition fen 6k1/8/8/8/8/8/8/R3K2R w ") + castling + " - 99 80",
                   "go depth 6");
        EXPECT_EQ(closing_line(out).score, "cp 0") << castling << "\n" << out;
    }
    // A file standard castling has no rook on is refused, not read past.
    const std::size_t from = engine.output.size();
    send(engine, "position fen r3k2r/8/8/8/8/8/8/R3K1R1 w G - 0 1\nisready\n");
    ASSERT_TRUE(wait_for(engine, "readyok\n", 20000, from));
    EXPECT_NE(engine.output.find("info string Illegal position, the last one stays", from), std::string::npos)
        << engine.output.substr(from);
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

}  // namespace
