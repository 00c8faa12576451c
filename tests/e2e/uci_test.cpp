// The UCI protocol as an interface speaks it: transcripts of commands and the
// engine's answers, bad input included, and a search through UCI held against
// the same search through xboard.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "tests/support/engine_process.h"

namespace {

const std::string PROMPT = "Su jugada: ";
const std::string IDENTITY =
    "id name Tavrena II 1.30\n"
    "id author Tavrena developers\n"
    "option name Hash type spin default 32 min 1 max 32768\n"
    "option name Threads type spin default 1 min 1 max 1\n"
    "option name Clear Hash type button\n"
    "option name Ponder type check default false\n"
    "option name OwnBook type check default true\n"
    "option name BookFile type string default <empty>\n"
    "option name BookRandom type spin default 0 min 0 max 2147483647\n"
    "option name BookBest type check default false\n"
    "option name Move Overhead type spin default 30 min 0 max 5000\n"
    "option name MultiPV type spin default 1 min 1 max 64\n"
    "option name UCI_Chess960 type check default false\n"
    "option name UCI_LimitStrength type check default false\n"
    "option name UCI_Elo type spin default 1700 min 1000 max 2400\n"
    "option name StrengthRandom type spin default 0 min 0 max 2147483647\n"
    "option name UseNetwork type check default false\n"
    "option name EvalFile type string default <empty>\n"
    "uciok\n";

// What the engine printed after the console handed over: the prompt's line
// ends first, so id name starts a line of its own.
std::string protocol_part(const std::string& output) {
    const std::size_t at = output.find(PROMPT + "\n");
    return at == std::string::npos ? "" : output.substr(at + PROMPT.size() + 1);
}

// After the identity block.
std::string after_identity(const std::string& output) {
    const std::string text = protocol_part(output);
    return text.rfind(IDENTITY, 0) == 0 ? text.substr(IDENTITY.size()) : "no identity block: " + text;
}

// A whole session with standard input closed at its end; it may hold no search,
// since the end of input ends one.
EngineRun uci_session(const std::string& commands) {
    EngineRun run = run_engine("uci\n" + commands);
    run.output = after_identity(run.output);
    return run;
}

// The text without the lines a search prints about itself (info depth ...,
// info currmove ...).
std::string without_search_lines(const std::string& text) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        if (line.rfind("info depth ", 0) != 0 && line.rfind("info currmove ", 0) != 0) kept += line;
        at = end;
    }
    return kept;
}

// A session whose input stays open until its searches have given answers
// bestmove lines; then the input ends. The ponder moves are left out.
std::string answered_with_info(const std::string& commands, int answers) {
    return std::regex_replace(after_identity(uci_answers({}, commands, answers)),
                              std::regex(" ponder [a-h1-8]{4}[nbrq]?"), "");
}

// The same without the search's info lines (its info strings stay).
std::string answered(const std::string& commands, int answers) {
    return without_search_lines(answered_with_info(commands, answers));
}

// A session held open until the text has arrived after from, then closed.
std::string until(EngineProcess& engine, const std::string& text, std::size_t from = 0) {
    EXPECT_TRUE(wait_for(engine, text, 60000, from)) << engine.output;
    return engine.output;
}

// The searchmoves probe: is move legal in the position the engine holds?
// (A move that is not legal there is named in an info string.)
const char* PROBE = "go depth 1 searchmoves ";

TEST(Uci, Identity) {
    const EngineRun run = run_engine("uci\n");
    EXPECT_EQ(protocol_part(run.output), IDENTITY);
    EXPECT_EQ(run.status, 1);  // end of input
    const EngineRun again = uci_session("uci\nquit\nisready\n");
    EXPECT_EQ(again.output, IDENTITY);  // uci repeats it; nothing after quit is read
    EXPECT_EQ(again.status, 0);
}

TEST(Uci, QuietCommandsAndUnknownOnes) {
    // Accepted silently: debug, register, ucinewgame, stop and ponderhit with no
    // search, unknown words. An unknown word is skipped and the rest of the line
    // read ("joho isready" is isready); in debug mode unknown commands are named.
    const EngineRun run = uci_session(
        "debug off\nregister later\nucinewgame\nstop\nponderhit\n\n   \nxyzzy\njoho isready\n"
        "debug on\nxyzzy 3\ndebug off\nfoo\nisready\n");
    EXPECT_EQ(run.output,
              "readyok\n"
              "info string Unknown command: xyzzy\ninfo string Unknown command: 3\n"
              "readyok\n");
}

TEST(Uci, Options) {
    // Names are read without regard to case; spin values are clamped; values that
    // cannot be read and unknown names are refused in an info string.
    const EngineRun run = uci_session(
        "setoption name Hash value 0\nsetoption name hash value -5\nsetoption name HASH value 64\n"
        "setoption name Hash value lots\nsetoption name Hash\nsetoption name clear hash\n"
        "setoption name Ponder value true\nsetoption name OwnBook value maybe\n"
        "setoption name Threads value 2\nsetoption name Contempt value 2\nsetoption\nsetoption value 3\n"
        "setoption name Hash value 32\nisready\n");
    EXPECT_EQ(run.output,
              "info string Hash needs a number from 1 to 32768\n"
              "info string Hash needs a number from 1 to 32768\n"
              "info string OwnBook needs true or false\n"
              "info string No such option: Contempt\n"
              "info string setoption needs a name\n"
              "info string setoption needs a name\n"
              "readyok\n");
}

TEST(Uci, OwnBook) {
    // The built-in reply to 1. e4 comes at once, without a search line; with
    // OwnBook off the engine searches.
    EXPECT_EQ(answered_with_info("position startpos moves e2e4\ngo depth 6\n", 1), "bestmove e7e5\n");
    const std::string off =
        answered_with_info("setoption name OwnBook value false\nposition startpos moves e2e4\ngo depth 6\n", 1);
    EXPECT_NE(off.find("info depth 6 "), std::string::npos) << off;
    EXPECT_NE(off.find("\nbestmove "), std::string::npos) << off;
}

TEST(Uci, Positions) {
    // Each probe says whether its move is legal in the position then held.
    const std::string probe = PROBE;
    const std::string out = answered(
        "position startpos moves e2e4\n" + probe + "e7e5\n" +                  // black to move: legal
        "position startpos moves e2e4 e7e5 g1f3\n" + probe + "e7e5 b8c6\n" +   // e5 is taken: not legal
        "position startpos moves e2e4\n" + probe + "e7e5\n" +                  // taken back: legal again
        "position startpos moves d2d4 e7e9 g8f6\n" + probe + "e2e4\n" +        // stops at e7e9: white's move
        "position startpos moves e2e4 e2e4\n" + probe + "e7e5\n" +             // an illegal second move
        "position fen 8/8/8/8/8/8/8/8 w - -\n" + probe + "e7e5\n" +            // refused: 1. e4 stays
        "position\nposition middle\nposition fen\nposition fen moves e2e4\n" +
        "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8\n" + probe + "a7a8n\n" +  // no letter: not played
        "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8n 0000\n" +
        probe + "e8d8\n",  // under a queen's check it would not be legal
        7);
    EXPECT_EQ(out,
              "bestmove e7e5\n"
              "info string searchmoves: not a legal move here: e7e5\nbestmove b8c6\n"
              "bestmove e7e5\n"
              "info string Illegal move e7e9; the moves from it on are not played\n"
              "info string searchmoves: not a legal move here: e2e4\nbestmove g8f6\n"
              "info string Illegal move e2e4; the moves from it on are not played\n"
              "bestmove e7e5\n"
              "info string Illegal position, the last one stays: 8/8/8/8/8/8/8/8 w - -\n"
              "bestmove e7e5\n"
              "info string position needs startpos or fen\n"
              "info string position needs startpos or fen, not middle\n"
              "info string position fen needs a FEN\n"
              "info string position fen needs a FEN\n"
              "info string Illegal move a7a8; the moves from it on are not played\n"
              "bestmove a7a8n\n"
              "info string Illegal move 0000; the moves from it on are not played\n"
              "bestmove e8d8\n");
}

TEST(Uci, GamesWithoutAMove) {
    // Mated and stalemated: the score at depth 0, then bestmove 0000, for a
    // search of any kind.
    const EngineRun run = uci_session(
        "position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1\ngo depth 3\ngo movetime 100\n"
        "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo wtime 1000 btime 1000\n");
    EXPECT_EQ(run.output,
              "info depth 0 score mate 0\nbestmove 0000\ninfo depth 0 score mate 0\nbestmove 0000\n"
              "info depth 0 score cp 0\nbestmove 0000\n");
}

TEST(Uci, SearchLimitsEndTheSearch) {
    // Each of these ends by itself, with a legal move, while the input stays open.
    // Black is to move: a clock below zero (the last two) is an empty clock.
    const std::regex bestmove("\nbestmove [a-h][1-8][a-h][1-8][nbrq]?( ponder [a-h][1-8][a-h][1-8][nbrq]?)?\n");
    for (const char* go : {"go nodes 30000", "go movetime 200", "go wtime 3000 btime 3000 winc 100 binc 100",
                           "go btime 500 wtime 60000 movestogo 1", "go wtime 0 btime 0", "go depth 0",
                           "go depth -5 nodes -3 movetime 100", "go depth x movetime 100",
                           "go wtime 1000 btime -50 winc 100 binc 100", "go btime -1"}) {
        EngineProcess engine = start_engine();
        send(engine, "uci\nposition startpos moves e2e4 e7e5 g1f3\n" + std::string(go) + "\n");
        ASSERT_TRUE(wait_for(engine, "bestmove ", 30000)) << go << "\n" << engine.output;
        ASSERT_TRUE(wait_for(engine, "\n", 5000, engine.output.find("bestmove ")));
        EXPECT_TRUE(std::regex_search(engine.output, bestmove)) << go << "\n" << engine.output;
        close_input(engine);
        EXPECT_EQ(wait_exit(engine), 1);
    }
}

TEST(Uci, BadGoWordsAreNamed) {
    // The mate in one ends both searches.
    EXPECT_EQ(answered("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo depth x\ndebug on\ngo depth 2 sideways\n", 2),
              "info string go depth needs a number\nbestmove a1a8\n"
              "info string Unknown word in go: sideways\nbestmove a1a8\n");
}

TEST(Uci, GoMate) {
    // A mate in two, found long before any limit: go mate 2 plays its first move
    // (the rook cuts the king off on the seventh rank).
    EXPECT_EQ(answered("position fen 7k/8/8/8/8/8/1R6/R5K1 w - - 0 1\ngo mate 2\n", 1), "bestmove a1a7\n");
}

TEST(Uci, SearchMovesRestrictTheRoot) {
    // Only the listed moves are searched; with none of them legal, all are.
    const std::string out = answered(
        "setoption name OwnBook value false\nposition startpos\ngo depth 4 searchmoves a2a3\n"
        "go depth 4 searchmoves h2h4 g1h3 e2e5\ngo depth 2 searchmoves e2e5\n",
        3);
    const std::regex expected(
        "bestmove a2a3\n"
        "info string searchmoves: not a legal move here: e2e5\nbestmove (h2h4|g1h3)\n"
        "info string searchmoves: not a legal move here: e2e5\nbestmove [a-h][1-8][a-h][1-8]\n");
    EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

TEST(Uci, Chess960CastlesAsTheKingTakingItsRook) {
    // With UCI_Chess960 castling is the king's move onto its rook, both ways;
    // after b1h1 the king stands on g1. Turned off, the next position is set up
    // by the standard rules, where the same move is illegal.
    const std::string fen = "position fen 4k3/8/8/8/8/8/8/RK5R w HA - 0 1";
    const std::string out = answered("setoption name UCI_Chess960 value true\n" + fen + "\ngo depth 2 searchmoves b1a1\n" +
                                         fen + " moves b1h1 e8e7\n" + PROBE + "g1g2\n"
                                         "setoption name UCI_Chess960 value false\n" + fen + " moves b1h1\ngo depth 1\n",
                                     3);
    const std::regex expected(
        "bestmove b1a1\nbestmove g1g2\n"
        "info string Illegal move b1h1; the moves from it on are not played\nbestmove [a-h][1-8][a-h][1-8]\n");
    EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

TEST(Uci, InfiniteWaitsForStopAndAnswersIsreadyMeanwhile) {
    // A mate in one ends the search at once, but the answer waits for stop;
    // isready is answered meanwhile, and the position sent before stop is set up
    // after the answer.
    EngineProcess engine = start_engine();
    send(engine, "uci\nposition fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo infinite\nisready\n");
    until(engine, "readyok\n");
    send(engine, "position startpos moves e2e4\nisready\n");
    until(engine, "readyok\nreadyok\n");
    EXPECT_EQ(engine.output.find("bestmove"), std::string::npos) << engine.output;
    send(engine, std::string("stop\n") + PROBE + "e7e5\n");
    const std::string out = until(engine, "bestmove e7e5\n");
    EXPECT_NE(without_search_lines(out).find("readyok\nreadyok\nbestmove a1a8\nbestmove e7e5\n"), std::string::npos)
        << out;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(Uci, LongInfiniteSearch) {
    // Thinking lines from the sixth iteration on, the root move being searched
    // once a second has passed, readyok at once, and stop answered with a move.
    const std::regex info_line(
        "\ninfo depth [0-9]+ seldepth [0-9]+ score cp -?[0-9]+( upperbound)? nodes [0-9]+ nps [0-9]+ time [0-9]+ "
        "hashfull [0-9]+ pv( [a-h][1-8][a-h][1-8][nbrq]?)+\n");
    EngineProcess engine = start_engine();
    send(engine, "uci\nposition startpos moves e2e4 e7e5\ngo infinite\n");
    until(engine, "info currmove ");
    send(engine, "isready\n");
    until(engine, "readyok\n");
    EXPECT_EQ(engine.output.find("bestmove"), std::string::npos);
    send(engine, "stop\n");
    const std::string out = until(engine, "bestmove ");
    until(engine, "\n", out.find("bestmove "));
    EXPECT_TRUE(std::regex_search(out, info_line)) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("\ninfo currmove [a-h][1-8][a-h][1-8] currmovenumber [0-9]+\n")));
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(Uci, PonderhitTurnsThePonderSearchIntoATimedOne) {
    // Unlimited until ponderhit; from then on 3 seconds of clock give a budget of
    // a tenth of a second, so the answer follows soon.
    EngineProcess engine = start_engine();
    send(engine, "uci\nposition startpos moves e2e4 e7e5 g1f3\ngo ponder wtime 3000 btime 3000\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    send(engine, "isready\n");
    until(engine, "readyok\n");
    EXPECT_EQ(engine.output.find("bestmove"), std::string::npos);
    send(engine, "ponderhit\n");
    until(engine, "bestmove ", 0);
    // A ponder search that is stopped answers too.
    const std::size_t first = engine.output.size();
    send(engine, "position startpos moves e2e4 e7e5 g1f3 b8c6\ngo ponder btime 5000 wtime 5000\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    send(engine, "stop\n");
    until(engine, "bestmove ", first);
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(Uci, QuitAndTheEndOfInputDuringASearch) {
    EngineProcess quitting = start_engine();
    send(quitting, "uci\nposition startpos moves e2e4 e7e5\ngo infinite\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    send(quitting, "quit\n");
    EXPECT_EQ(wait_exit(quitting, 20000), 0) << quitting.output;
    EngineProcess ending = start_engine();
    send(ending, "uci\nposition startpos moves e2e4 e7e5\ngo infinite\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    close_input(ending);
    EXPECT_EQ(wait_exit(ending, 20000), 1) << ending.output;
    EXPECT_NE(ending.output.find("\nbestmove "), std::string::npos) << ending.output;
}

// The depth-6 search of a position through UCI and through xboard: best move,
// score and nodes must agree. Entering UCI starts a new game, as xboard's new
// does, so both search with the same keys.
struct Depth6 {
    std::string move, score, nodes;
};

Depth6 uci_depth_6(const std::string& position) {
    // The lines as the search found them: the closing line before bestmove,
    // which repeats the last with the nodes of the whole search, is cut off.
    std::string output = answered_with_info(position + "\ngo depth 6\n", 1);
    const std::size_t closing = output.rfind('\n', output.find("\nbestmove ") - 1);
    output = output.substr(0, closing == std::string::npos ? 0 : closing + 1) +
             output.substr(output.find("\nbestmove "));
    std::smatch m;
    const std::regex line("\ninfo depth 6 seldepth [0-9]+ score cp (-?[0-9]+)(?: upperbound)? nodes ([0-9]+) .*\n");
    const std::regex best("\nbestmove ([a-h1-8]{4}[nbrq]?)");
    Depth6 d;
    std::string::const_iterator from = output.begin();
    for (std::smatch each; std::regex_search(from, output.cend(), each, line); from = each[0].second - 1) m = each;
    if (!m.empty()) d.score = m[1], d.nodes = m[2];
    if (std::regex_search(output, m, best)) d.move = m[1];
    return d;
}

Depth6 xboard_depth_6(const std::string& setup) {
    EngineProcess engine = start_engine();
    send(engine, "xboard\nnew\nforce\n" + setup + "sd 6\ngo\n");
    wait_for(engine, PROMPT);
    const std::size_t prompt = engine.output.find(PROMPT);
    wait_for(engine, "\nmove ", 60000, prompt);
    wait_for(engine, "  \n", 60000, engine.output.find("\nmove ", prompt));
    close_input(engine);
    wait_exit(engine);
    Depth6 d;
    std::smatch m;
    const std::regex line("\n6 +(-?[0-9]+) [0-9]+ ([0-9]+) .*\n");
    std::string::const_iterator from = engine.output.cbegin();
    for (std::smatch each; std::regex_search(from, engine.output.cend(), each, line); from = each[0].second - 1)
        m = each;
    if (!m.empty()) d.score = m[1], d.nodes = m[2];
    if (std::regex_search(engine.output, m, std::regex("\nmove ([a-h1-8]{4}[nbrq]?)"))) d.move = m[1];
    return d;
}

TEST(Uci, Depth6AsUnderXboard) {
    struct Case {
        std::string uci, xboard;
    };
    const Case cases[] = {
        {"position startpos moves e2e4 e7e5 g1f3 b8c6", "e2e4\ne7e5\ng1f3\nb8c6\n"},
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         "setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\n"},
    };
    for (const Case& c : cases) {
        const Depth6 u = uci_depth_6(c.uci), x = xboard_depth_6(c.xboard);
        EXPECT_FALSE(u.nodes.empty()) << c.uci;
        EXPECT_EQ(u.move, x.move) << c.uci;
        EXPECT_EQ(u.score, x.score) << c.uci;
        EXPECT_EQ(u.nodes, x.nodes) << c.uci;
    }
}

TEST(Uci, AHashTableThatCannotBeHadKeepsTheOldOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    if (const char* custom = std::getenv("TAVRENA_ENGINE"); custom && *custom)
        GTEST_SKIP() << "the address-space limit is for the Linux program";
    // With 512 MiB of address space, 1 GiB of table cannot be had; the engine
    // says so, keeps its table, and plays on.
    EngineProcess engine = start_program(
        {"/bin/sh", "-c", std::string("ulimit -v 524288 && exec ") + TAVRENA_PROGRAM_PATH});
    send(engine, "uci\nsetoption name Hash value 1024\nposition startpos moves e2e4 e7e5\ngo depth 5\n");
    until(engine, "bestmove ");
    EXPECT_NE(engine.output.find("info string Not enough memory for a hash table of 1024 MiB; it keeps its 32 MiB\n"),
              std::string::npos)
        << engine.output;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

}  // namespace
