// The Windows program's own checks, run on Linux against the program named by
// TAVRENA_ENGINE (a Windows program under Wine): its board texts, and
// transcripts that must come out exactly as those of the Linux program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

const std::string BANNER = "\n   Tavrena II version 1.30 RX, febrero 2013";
const std::string PROMPT = "Su jugada: ";

// The command of the program under test; the tests skip when there is none.
std::string windows_engine() {
    const char* command = std::getenv("TAVRENA_ENGINE");
    return command ? command : "";
}

// Starts the Linux program (command empty) or the given command.
EngineProcess start(const std::string& command) {
    const std::string saved = windows_engine();
    if (command.empty()) unsetenv("TAVRENA_ENGINE");
    else setenv("TAVRENA_ENGINE", command.c_str(), 1);
    EngineProcess engine = start_engine();
    setenv("TAVRENA_ENGINE", saved.c_str(), 1);
    return engine;
}

// The whole output of the Linux program for input sent at once.
std::string run_linux(const std::string& input) {
    EngineProcess engine = start("");
    send(engine, input);
    close_input(engine);
    wait_exit(engine);
    return engine.output;
}

// ---------------------------------------------------------------------------
// The coloured board. Its colours go to the console, which a pipe is not: the
// colour calls fail and the texts between them must come out all the same.
// ---------------------------------------------------------------------------

// rows: rank 8 first, one letter per file, a blank for an empty square; the
// letter is the same for both colours.
std::string windows_board(const std::vector<std::string>& rows, const std::string& side_line) {
    std::string board = "\n\n";
    for (int r = 0; r < 8; ++r) {
        board += "   " + std::string(40, ' ') + "     \n";
        board += " " + std::to_string(8 - r) + " ";
        for (const char letter : rows[r]) board += std::string("  ") + letter + "  ";
        board += "     \n";
    }
    board += "\n     a    b    c    d    e    f    g    h \n\n";
    if (!side_line.empty()) board += side_line + "\n\n";
    return board;
}

const std::vector<std::string> START_ROWS = {"TCADRACT", "PPPPPPPP", "        ", "        ",
                                             "        ", "        ", "PPPPPPPP", "TCADRACT"};

TEST(WindowsBoard, StartPositionAndSideToMove) {
    if (windows_engine().empty()) GTEST_SKIP() << "no TAVRENA_ENGINE";
    const std::string white = windows_board(START_ROWS, " BLANCAS JUEGAN ");
    const std::string black = windows_board(START_ROWS, " NEGRAS JUEGAN  ");
    const EngineRun run = run_engine("d\nc\nd\nq\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output.rfind(BANNER + white + PROMPT + white + PROMPT, 0), 0u) << run.output;
    EXPECT_NE(run.output.find(PROMPT + black + PROMPT), std::string::npos) << run.output;
}

// The Linux program's ASCII boards turned into the Windows texts: the same
// letters, without the asterisk that marks black (the colour is the console's).
std::string as_windows_boards(const std::string& output) {
    const std::string rule = "   +---+---+---+---+---+---+---+---+\n";
    const std::string files = "     a   b   c   d   e   f   g   h \n\n";
    const std::string start = "\n" + rule;
    std::string result;
    std::size_t at = 0;
    for (std::size_t board; (board = output.find(start, at)) != std::string::npos;) {
        result += output.substr(at, board - at);
        std::size_t line = board + start.size();  // " 8 |*T |*C | ... |\n"
        std::vector<std::string> rows;
        for (int r = 0; r < 8 && line + 36 <= output.size(); ++r) {
            std::string row;
            for (int file = 0; file < 8; ++file) row += output[line + 5 + 4 * file];
            rows.push_back(row);
            line += 36 + 1 + rule.size();
        }
        if (rows.size() < 8 || output.compare(line, files.size(), files) != 0) return output;  // no board after all
        line += files.size();
        std::string side;
        for (const std::string text : {" BLANCAS JUEGAN ", " NEGRAS JUEGAN  "})
            if (output.compare(line, text.size() + 1, text + "\n") == 0) {
                side = text;
                line += text.size() + 1;
            }
        result += windows_board(rows, side);
        at = line;
    }
    return result + output.substr(at);
}

// The console's times: the clock and the speed in a thinking line, and the
// seconds and speed of the statistics block. Scores and node counts stay.
std::string without_console_times(const std::string& output) {
    static const std::regex THINKING(R"((\d+\))  [ \d]\d:[ \d]\d (  *-?\d+\.\d\d) +\d+ n/s)");
    static const std::regex CRONO(R"(Crono = \d+ seg, Pos/Seg = \d+)");
    return std::regex_replace(std::regex_replace(output, THINKING, "$1 -:- $2 - n/s"), CRONO, "Crono = -");
}

// Console transcripts: the Windows program prints what the Linux one prints,
// each board in its own form, only the times may differ.
TEST(SameConsole, TranscriptsMatchTheLinuxProgram) {
    if (windows_engine().empty()) GTEST_SKIP() << "no TAVRENA_ENGINE";
    const std::string to_e7 = "dos\nf2f4\ne7e5\nf4e5\ne8e7\ng1f3\ne7e6\nb1c3\ne6f5\ne5e6\na7a6\ne6e7\na6a5\n";
    std::string long_game = "dos\n";
    for (int i = 0; i < 464; ++i) long_game += "g1f3\ng8f6\nf3g1\nf6g8\n";
    const std::vector<std::string> inputs = {
        "dos\nE2E4\ne7e5junk\nd\nr\nd\nc\nd\nq\n",
        "dos\ne2e\ne2e5\ni2i4\ne1e2\nd2d4\ne7e5\nc2c3\nf8b4\nc3c4\nd\nq\n",
        "dos\ne2e4\nd7d6\nf1b5\ng8f6\nc7c6\nd\nq\n",
        to_e7 + "e7e8\nd\nr\ne7d8c\nd\nr\ne7e8t\nd\nr\ne7e8a\nd\nr\ne7e8n\nd\nq\n",
        "dos\ne2e4\na7a6\ne4e5\nd7d5\ne5d6\ng8f6\ng1f3\nb7b6\nf1e2\nc8b7\ne1g1\nd\nr\nr\nd\nq\n",
        "dos\ne2e4\nr\nr\nd\ne2e4\nd\nq\n",  // R takes back the only move, then has nothing left
        long_game + "e2e4\nd\nq\n",
        "help\nn\n5\nn\n13\n6\nxyzzy\nnew\nd\n",
        "dos\na2a4\nb7b5\nc\nr\nd\n",
        "dos\ne2e4\nf7f6\nd1h5\nc\nd\n",
        // Searches: the book, a mate, a stalemate, thirty plies of AUTO, and one
        // search of six plies with its thinking line and statistics.
        "go\n",
        "n\n13\n4\ndos\nf2f3\ne7e5\ng2g4\ngo\n",
        "n\n13\n4\ndos\ne2e3\na7a5\nd1h5\na8a6\nh5a5\nh7h5\nh2h4\na6h6\na5c7\nf7f6\nc7d7\ne8f7\n"
        "d7b7\nd8d3\nb7b8\nd3h7\nb8c8\nf7g6\nc8e6\ngo\n",
        "n\n13\n2\nauto\nd\n",
        "n\n13\n6\ne2e4\ng1f3\n",
    };
    for (const std::string& input : inputs) {
        const std::string windows_run = without_console_times(run_engine(input).output);
        EXPECT_NE(windows_run.find("Su jugada: "), std::string::npos);
        EXPECT_EQ(windows_run, as_windows_boards(without_console_times(run_linux(input)))) << input.substr(0, 60);
    }
}

// ---------------------------------------------------------------------------
// Identical searches through the xboard loop: the same fixed-depth searches
// print the same moves, scores and node counts as the Linux program; only the
// times may differ. A 32-bit build is where integer widths would show.
// ---------------------------------------------------------------------------

// A selection of the bench positions: openings, middlegames, endings.
const std::vector<std::string> SEARCH_POSITIONS = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkb1r/pp2pppp/5n2/2pp4/3P4/2P1PN2/PP3PPP/RNBQKB1R b KQkq - 0 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/1p4k1/p1p3p1/P1P3P1/1P4K1/8/8 w - - 0 1",
    "8/8/8/4k3/8/8/3KP3/8 w - - 0 1",
    "2qbr1n1/3b1kp1/2pBpn1p/1p2PP2/p2P4/1BP5/P3Q1PP/4RRK1 w - -",
    "r1b2r2/3pNpkp/3pn1p1/2pN3P/2PnP3/q3QP2/4BKP1/1R5R w - -",
    "8/3b4/5k2/2pPnp2/1pP4N/pP1B2P1/P3K3/8 b - - ",
};
constexpr int SEARCH_DEPTH = 7;  // thinking lines start at iteration 6

// One xboard session: each search is waited for before the next is sent, since
// a line that arrives during a search is read and dropped there.
std::string xboard_searches(const std::string& command) {
    EngineProcess engine = start(command);
    send(engine, "xboard\nprotover 2\n");
    EXPECT_TRUE(wait_for(engine, "done=1\n", 60000));
    for (const std::string& fen : SEARCH_POSITIONS) {
        const std::size_t from = engine.output.size();
        send(engine, "setboard " + fen + "\nsd " + std::to_string(SEARCH_DEPTH) + "\ngo\n");
        EXPECT_TRUE(wait_for(engine, "\nmove ", 300000, from)) << fen;
        EXPECT_TRUE(wait_for(engine, "\n", 10000, engine.output.find("\nmove ", from) + 1)) << fen;
    }
    send(engine, "quit\n");
    EXPECT_EQ(wait_exit(engine), 0);
    const std::size_t features = engine.output.find("feature ");
    return features == std::string::npos ? "" : engine.output.substr(features);
}

// An xboard thinking line is "depth score centiseconds nodes  line": the
// centiseconds go.
std::string without_xboard_times(const std::string& output) {
    static const std::regex TIME(R"((^|\n)(\d+ +-?\d+ )\d+ )");
    return std::regex_replace(output, TIME, "$1$2- ");
}

TEST(SameSearch, XboardFixedDepthMatchesTheLinuxProgram) {
    if (windows_engine().empty()) GTEST_SKIP() << "no TAVRENA_ENGINE";
    const std::string linux_run = without_xboard_times(xboard_searches(""));
    const std::string windows_run = without_xboard_times(xboard_searches(windows_engine()));
    const int searches = static_cast<int>(SEARCH_POSITIONS.size());
    EXPECT_EQ(count_of(linux_run, "\nmove "), searches) << linux_run;
    EXPECT_GE(count_of(linux_run, "\n7 "), searches) << linux_run;
    EXPECT_EQ(windows_run, linux_run);
}

}  // namespace

namespace {

// The 32-bit program cannot even address 32 GiB of hash table: both protocols
// refuse the size, say so, and go on with the table they had.
TEST(WindowsMemory, TheThirtyTwoBitProgramRefusesATableItCannotAddress) {
    const std::string command = windows_engine();
    if (command.find("tavrena32") == std::string::npos) GTEST_SKIP() << "for the 32-bit program";
    EngineProcess engine = start(command);
    send(engine, "uci\nsetoption name Hash value 32768\nisready\n");
    ASSERT_TRUE(wait_for(engine, "readyok\n", 60000)) << engine.output;
    EXPECT_NE(engine.output.find("info string Not enough memory for a hash table of 32768 MiB; it keeps its 32 MiB\n"
                                 "readyok\n"),
              std::string::npos)
        << engine.output;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
    EngineProcess xboard = start(command);
    send(xboard, "xboard\nmemory 40000\nping 1\n");
    ASSERT_TRUE(wait_for(xboard, "pong 1\n", 60000)) << xboard.output;
    EXPECT_NE(xboard.output.find("tellusererror Not enough memory for 40000 MiB of tables; the hash table keeps its "
                                 "size\npong 1\n"),
              std::string::npos)
        << xboard.output;
    close_input(xboard);
    EXPECT_EQ(wait_exit(xboard), 1);
}

}  // namespace
