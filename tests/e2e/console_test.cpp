// The console: banner, board, commands and their messages, exit statuses.
#include <gtest/gtest.h>

#include "tests/support/engine_process.h"

namespace {

// The Linux program's ASCII grid. Tests that compare it go in suites named
// *AsciiBoard*: the Windows programs draw another board and skip them.
const std::string RULE = "   +---+---+---+---+---+---+---+---+\n";
// Rank 8 is on top and an asterisk marks Black's pieces. The leading newline and the closing blank
// line belong to the board, so tests can join it directly to the banner, the prompt or the side
// line.
const std::string START_BOARD = "\n" + RULE +
                                " 8 |*T |*C |*A |*D |*R |*A |*C |*T |\n" + RULE +
                                " 7 |*P |*P |*P |*P |*P |*P |*P |*P |\n" + RULE +
                                " 6 |   |   |   |   |   |   |   |   |\n" + RULE +
                                " 5 |   |   |   |   |   |   |   |   |\n" + RULE +
                                " 4 |   |   |   |   |   |   |   |   |\n" + RULE +
                                " 3 |   |   |   |   |   |   |   |   |\n" + RULE +
                                " 2 | P | P | P | P | P | P | P | P |\n" + RULE +
                                " 1 | T | C | A | D | R | A | C | T |\n" + RULE +
                                "     a   b   c   d   e   f   g   h \n\n";
// No newline at the end: the one that opens START_BOARD finishes this line.
const std::string BANNER = "\n   Tavrena II version 1.30 RX, febrero 2013";
// Also without a newline. Piped input is not echoed, so whatever a command prints follows the
// prompt on the same line.
const std::string PROMPT = "Su jugada: ";

TEST(ConsoleAsciiBoard, BannerBoardAndQuit) {
    const EngineRun run = run_engine("D\nQ\n");
    const std::string board = START_BOARD + " BLANCAS JUEGAN \n";
    // The whole output is compared, so any stray character fails. The first board is drawn at the
    // start, the second by D, and Q prints nothing after its prompt.
    EXPECT_EQ(run.output, BANNER + board + PROMPT + board + PROMPT);
    EXPECT_EQ(run.status, 1);
}

TEST(Console, EveryWayOutEndsWithStatusOne) {
    // The last two inputs have no quit command: one is empty, the other a D without a newline. End
    // of input must finish the program in both.
    for (const char* input : {"Q\n", "quit\n", "Exit\n", "", "D"}) {
        const EngineRun run = run_engine(input);
        EXPECT_EQ(run.status, 1) << input;
    }
}

TEST(ConsoleAsciiBoard, ChangeSideShowsBlackToMove) {
    const EngineRun run = run_engine("c\nd\n");
    // The pieces stay where they were and only the side line changes. It has two trailing spaces,
    // which pad it to the width of the one for White.
    EXPECT_NE(run.output.find(PROMPT + START_BOARD + " NEGRAS JUEGAN  \n" + PROMPT), std::string::npos);
}

TEST(Console, Help) {
    const EngineRun run = run_engine("ayuda\nHELP\n");
    const std::string blank(49, ' ');
    const std::string help = blank + "\n q, quit, exit    = exit program\n e2e4, e7e8q      = do a move\n" +
                             " new              = new game\n d                = print board\n" +
                             " auto             = auto-play 30 move\n" +
                             " test             = test diverse positions 60 s, \n" +
                             " r                = undo a move\n c                = change color to play\n" +
                             " dos              = force\n go               = computer play\n" +
                             " n                = level (1=10s, 2=20s.. 13=ply\n" + blank + "\n";
    // Two copies, one for each name of the command, which also shows that case does not matter.
    EXPECT_EQ(count_of(run.output, PROMPT + help), 2);
}

TEST(Console, TwoPlayerSwitch) {
    const EngineRun run = run_engine("dos\nDOS\n");
    // DOS is a switch: the first turns the mode on and the second turns it off. Neither message
    // ends in a newline, so the next prompt follows at once.
    EXPECT_NE(run.output.find(PROMPT + " Jugador-Jugador SI" + PROMPT + " Jugador-Jugador NO" + PROMPT),
              std::string::npos);
}

TEST(Console, Level) {
    // N takes its value from the next line. 5 is a number of seconds, 13 asks for a second value,
    // the plies, and returns to the prompt without confirming it, and text that is no number
    // counts as 0 seconds.
    const EngineRun run = run_engine("n\n5\nN\n13\n6\nN\nabc\n");
    EXPECT_NE(run.output.find(PROMPT + " Nivel: Nivel= 5 segundos\n" + PROMPT + " Nivel:  Ply: " + PROMPT +
                              " Nivel: Nivel= 0 segundos\n"),
              std::string::npos);
}

TEST(Console, LevelClampsHugeNumbers) {
    // 3000000000 passes the 32 bits of a Windows long on its way to the clamp.
    const EngineRun run = run_engine("n\n3000000000\nn\n-3000000000\n");
    EXPECT_NE(run.output.find(" Nivel: Nivel= 1000000000 segundos\n"), std::string::npos);
    // The clamp works on both sides and keeps the sign: -3000000000 becomes -1000000000.
    EXPECT_NE(run.output.find(" Nivel: Nivel= -1000000000 segundos\n"), std::string::npos);
}

TEST(Console, UnknownCommand) {
    const EngineRun run = run_engine("xyzzy\nnew\n");
    // Two prompts in a row show that NEW prints nothing, not even a board.
    EXPECT_NE(run.output.find(PROMPT + "Jugada ilegal o Comando no reconocido\n" + PROMPT + PROMPT),
              std::string::npos);
}

TEST(Console, ALongLineIsCutAndItsRestDropped) {
    // The tail of an over-long line must not be read as a command of its own.
    const EngineRun run = run_engine(std::string(200, 'x') + "d\nq\n");
    // One refusal for the whole line; reading it in pieces would give more, or run the final d as
    // a command.
    EXPECT_EQ(count_of(run.output, "Jugada ilegal o Comando no reconocido\n"), 1);
    EXPECT_EQ(count_of(run.output, "BLANCAS JUEGAN"), 1);  // only the start's board
    EXPECT_EQ(run.status, 1);
}

TEST(Console, CarriageReturnsAreIgnored) {
    const EngineRun run = run_engine("d\r\nq\r\n");
    // The start's board and the one drawn by D. If the carriage return stayed on the line, "d\r"
    // would not match the command and only the first would appear.
    EXPECT_EQ(count_of(run.output, "BLANCAS JUEGAN"), 2);
}

}  // namespace
