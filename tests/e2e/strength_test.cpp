// Playing at a chosen strength: the options in every front end, a search left
// exactly as it is while the strength is not limited, and levels that play
// like weaker players, not like random ones.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

// The moves of the bestmove lines, in order.
std::vector<std::string> best_moves(const std::string& output) {
    static const std::regex line("bestmove ([a-h1-8]{4}[nbrq]?)");
    std::vector<std::string> moves;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        moves.push_back((*it)[1]);
    return moves;
}

// The node count of the last info line with one, and the deepest depth reported.
long long last_nodes(const std::string& output) {
    static const std::regex nodes(" nodes ([0-9]+)");
    long long n = -1;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), nodes); it != std::sregex_iterator(); ++it)
        n = std::stoll((*it)[1]);
    return n;
}

int deepest(const std::string& output) {
    static const std::regex depth("info depth ([0-9]+)");
    int d = 0;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), depth); it != std::sregex_iterator(); ++it)
        d = std::max(d, std::stoi((*it)[1]));
    return d;
}

std::string level(int elo, int seed) {
    return "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " + std::to_string(elo) +
           "\nsetoption name StrengthRandom value " + std::to_string(seed) + "\n";
}

const std::string CLOCK = "go wtime 60000 btime 60000\n";

TEST(Strength, UciOffersTheOptionsAndShowsTheCommandLine) {
    const std::string plain = run_engine("uci\n").output;
    for (const char* option : {"option name UCI_LimitStrength type check default false\n",
                               "option name UCI_Elo type spin default 1700 min 1000 max 2400\n",
                               "option name StrengthRandom type spin default 0 min 0 max 2147483647\n"})
        EXPECT_NE(plain.find(option), std::string::npos) << option;
    const std::string given = run_engine_with({"--elo", "1450", "--elo-seed", "9"}, "uci\n", 60000).output;
    for (const char* option : {"option name UCI_LimitStrength type check default true\n",
                               "option name UCI_Elo type spin default 1450 min 1000 max 2400\n",
                               "option name StrengthRandom type spin default 9 min 0 max 2147483647\n"})
        EXPECT_NE(given.find(option), std::string::npos) << option;
}

TEST(Strength, XboardOffersTheOptionsAndTakesThem) {
    const std::string features = "xboard\nprotover 2\n";
    const std::string plain = run_engine(features).output;
    EXPECT_NE(plain.find("feature option=\"UCI_LimitStrength -check 0\"\n"
                         "feature option=\"UCI_Elo -spin 1700 1000 2400\"\n"
                         "feature option=\"StrengthRandom -spin 0 0 2147483647\"\n"),
              std::string::npos)
        << plain;
    // The features show the values set, from the command line or by option
    // (out of range clamped).
    EXPECT_NE(run_engine_with({"--elo=2100"}, features, 60000).output.find("UCI_LimitStrength -check 1\"\n"
                                                                          "feature option=\"UCI_Elo -spin 2100 "),
              std::string::npos);
    const std::string set = run_engine(features + "option UCI_LimitStrength=1\noption UCI_Elo=99999\n"
                                                  "option StrengthRandom=4\nprotover 2\n")
                                .output;
    EXPECT_NE(set.find("UCI_LimitStrength -check 1\"\nfeature option=\"UCI_Elo -spin 2400 1000 2400\"\n"
                       "feature option=\"StrengthRandom -spin 4 "),
              std::string::npos)
        << set;
}

TEST(Strength, TheCommandLineRefusesAStrengthOutOfRange) {
    for (const char* value : {"999", "2401", "strong"}) {
        const EngineRun run = run_engine_with({"--elo", value}, "q\n");
        EXPECT_EQ(run.status, 2) << value;
        EXPECT_NE(run.errors.find("--elo: "), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "") << value;
    }
}

TEST(Strength, WithTheLimitOffTheSearchIsTheFullOne) {
    // The same bestmove and node count at a fixed depth: never limited, limited
    // and then switched off again, and with only an Elo set.
    const std::string search = "position startpos moves e2e4 c7c5 g1f3 d7d6\ngo depth 8\n";
    const std::string full = uci_answers({}, search, 1);
    ASSERT_EQ(best_moves(full).size(), 1u) << full;
    ASSERT_GT(last_nodes(full), 0) << full;
    for (const std::string& before :
         {level(1000, 3) + "setoption name UCI_LimitStrength value false\n", std::string("setoption name UCI_Elo value 1200\n")}) {
        const std::string again = uci_answers({}, before + search, 1);
        EXPECT_EQ(best_moves(again), best_moves(full)) << before;
        EXPECT_EQ(last_nodes(again), last_nodes(full)) << before;
    }
    // On, the level looks only a few plies ahead whatever depth is asked for.
    const std::string limited = uci_answers({}, level(1200, 3) + search, 1);
    EXPECT_LE(deepest(limited), 3) << limited;
    EXPECT_LT(last_nodes(limited), last_nodes(full)) << limited;
}

// Positions with one mating move.
struct MateInOne {
    const char* fen;
    const char* mate;
};
constexpr MateInOne MATES[] = {
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8"},                                  // the back rank
    {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7"},  // the queen on f7
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4"},        // Black mates
    {"6rk/6pp/8/6N1/8/8/8/6K1 w - - 0 1", "g5f7"},                                    // smothered
};

TEST(Strength, EveryLevelPlaysAMateInOne) {
    for (const int elo : {1000, 1700, 2400}) {
        std::string commands;
        for (const MateInOne& m : MATES) commands += level(elo, 1 + elo) + "position fen " + m.fen + "\n" + CLOCK;
        const std::vector<std::string> moves = best_moves(uci_answers({}, commands, 4));
        ASSERT_EQ(moves.size(), 4u) << elo;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(moves[i], MATES[i].mate) << elo << " " << MATES[i].fen;
    }
    // The command line's level, and a clock seed.
    std::string commands;
    for (const MateInOne& m : MATES) commands += std::string("position fen ") + m.fen + "\n" + CLOCK;
    const std::vector<std::string> moves = best_moves(uci_answers({"--elo", "1000"}, commands, 4));
    ASSERT_EQ(moves.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(moves[i], MATES[i].mate) << MATES[i].fen;
}

TEST(Strength, AtEighteenHundredTheQueenIsNotLeftHanging) {
    // The black queen on d4 is attacked by a pawn. Every retreat that keeps
    // it, whatever the seed; the others lose it.
    const std::set<std::string> keep = {"d4c4", "d4c5", "d4b6", "d4d5", "d4d6", "d4e4", "d4f4", "d4g4", "d4h4"};
    std::string commands;
    for (int seed = 1; seed <= 8; ++seed)
        commands += level(1800, seed) +
                    "position fen rnb1kbnr/pppp1ppp/8/4p3/3q4/2P5/PP1PPPPP/RNBQKBNR b KQkq - 0 3\n" + CLOCK;
    const std::vector<std::string> moves = best_moves(uci_answers({}, commands, 8));
    ASSERT_EQ(moves.size(), 8u);
    for (const std::string& m : moves) EXPECT_TRUE(keep.count(m)) << m;
}

TEST(Strength, TheSameSeedPlaysTheSameMoves) {
    // The weakest level, whose choice is the widest: a seed repeats its moves,
    // and other seeds choose otherwise somewhere.
    const char* positions[] = {
        "position startpos moves e2e4 e7e5 g1f3 b8c6\n",  "position startpos moves d2d4 g8f6 c2c4 e7e6\n",
        "position startpos moves e2e4 c7c5 g1f3 d7d6\n",  "position startpos moves c2c4 e7e5 b1c3 g8f6\n",
        "position startpos moves e2e4 e7e6 d2d4 d7d5\n",  "position startpos moves g1f3 d7d5 g2g3 g8f6\n",
    };
    auto moves_with = [&](int seed) {
        std::string commands;
        for (const char* p : positions) commands += level(1000, seed) + p + CLOCK;
        return best_moves(uci_answers({}, commands, 6));
    };
    const std::vector<std::string> first = moves_with(5);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(moves_with(5), first);
    bool differs = false;
    for (int seed = 6; seed <= 9 && !differs; ++seed) differs = moves_with(seed) != first;
    EXPECT_TRUE(differs);
}

// On a clock a level pauses before it answers, as a person does, for a part of
// the move's budget; the move is chosen before the pause, so it is the move the
// same seed plays without a clock. A stop during the pause answers at once.
TEST(Strength, ALevelPausesOnAClockAndPlaysTheSameMoves) {
    const std::string book_off = "setoption name OwnBook value false\n";
    const char* positions[] = {"position startpos moves e2e4\n", "position startpos moves d2d4 g8f6\n",
                               "position startpos moves e2e4 e7e5 g1f3\n"};
    for (const char* p : positions) {
        const std::string timed = level(1400, 3) + book_off + p;
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::string> on_clock = best_moves(uci_answers({}, timed + CLOCK, 1));
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_EQ(on_clock, best_moves(uci_answers({}, timed + "go depth 60\n", 1))) << p;
        EXPECT_GE(ms.count(), 200) << p << ": a 60 s clock gives a budget of seconds, and a pause of a fifth of it";
    }
    // Ten minutes on the clock: a pause of seconds, cut short by stop.
    EngineProcess engine = start_engine();
    send(engine, "uci\n" + level(1400, 3) + book_off + positions[0] + "go wtime 600000 btime 600000\n");
    ASSERT_TRUE(wait_for(engine, "info depth 2 "));
    const auto asked = std::chrono::steady_clock::now();
    send(engine, "stop\n");
    ASSERT_TRUE(wait_for(engine, "bestmove ", 5000));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count(),
              3000);
    EXPECT_EQ(best_moves(engine.output),
              best_moves(uci_answers({}, level(1400, 3) + book_off + positions[0] + "go depth 60\n", 1)));
    close_input(engine);
    wait_exit(engine);
}

// Against a bare king every level plays the mate it knows: the weakest, whose
// random choice would wander for fifty moves, mates with king and rook against
// the full engine's defence, and its move does not hang on the seed.
TEST(Strength, TheWeakestLevelMatesWithKingAndRook) {
    const std::string start = "position fen 8/8/8/3k4/8/8/8/R3K3 w - - 0 1";
    const std::vector<std::string> first = best_moves(uci_answers({}, level(1000, 1) + start + "\n" + CLOCK, 1));
    ASSERT_EQ(first.size(), 1u);
    for (int seed = 2; seed <= 4; ++seed)
        EXPECT_EQ(best_moves(uci_answers({}, level(1000, seed) + start + "\n" + CLOCK, 1)), first) << seed;

    EngineProcess attacker = start_engine(), defender = start_engine();
    send(attacker, "uci\n" + level(1000, 7));
    send(defender, "uci\n");
    std::string moves;
    bool mated = false;
    for (int ply = 0; ply < 100 && !mated; ++ply) {
        EngineProcess& mover = ply % 2 == 0 ? attacker : defender;
        const std::size_t from = mover.output.size();
        send(mover, start + (moves.empty() ? "" : " moves" + moves) + "\n" +
                        (ply % 2 == 0 ? "go wtime 30000 btime 30000 winc 100 binc 100\n" : "go depth 6\n"));
        ASSERT_TRUE(wait_for(mover, "bestmove ", 60000, from));
        const std::string answer = mover.output.substr(mover.output.find("bestmove ", from) + 9, 5);
        const std::string move = answer.substr(0, answer.find_first_of(" \r\n"));
        mated = move == "0000";
        if (!mated) moves += " " + move;
    }
    EXPECT_TRUE(mated) << "no mate within 50 moves:" << moves;
    for (EngineProcess* e : {&defender, &attacker}) {  // the defender holds the attacker's pipe too
        close_input(*e);
        wait_exit(*e);
    }
}

TEST(Strength, TheConsoleHoldsTheCommandLinesLevel) {
    // At the console the engine thinks 20 s a move by default; at 1200 it
    // answers after a few thousand nodes.
    const EngineRun run = run_engine_with({"--elo", "1200"}, "e2e4\nd2d4\nq\n", 60000);
    EXPECT_EQ(count_of(run.output, "Mi jugada: "), 2) << run.output;
    std::smatch total;
    const std::string after_book = run.output.substr(run.output.rfind("Mi jugada: "));
    ASSERT_TRUE(std::regex_search(after_book, total, std::regex("Total_nodos +([0-9]+)"))) << after_book;
    EXPECT_GT(std::stoll(total[1]), 0);
    EXPECT_LT(std::stoll(total[1]), 20000);
}

}  // namespace
