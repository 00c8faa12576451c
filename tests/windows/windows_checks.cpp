// The Windows program's own checks, run on Linux against the program named by
// TAVRENA_ENGINE (a Windows program under Wine): its board texts, and searches
// that must come out exactly as those of the Linux program.
#include <gtest/gtest.h>

#include <cstdlib>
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

}  // namespace
