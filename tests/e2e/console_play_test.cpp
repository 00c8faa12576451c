// Playing at the console: the engine's replies, GO, AUTO, the search output, the
// mate and stalemate messages, and a key that ends a search.
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/engine_process.h"

namespace {

// The counter line as printed when no node was visited. Finding it shows the reply came without a
// search, and missing it shows that a search ran, so its spacing must match the engine's output
// exactly.
const std::string ZERO_COUNTERS =
    "  Nodos              0    Qnodos              0   Total_nodos           0\n";
// Three input lines: N asks for the level, 13 chooses a limit in plies instead of seconds, and 4
// is that limit.
const std::string DEPTH_4 = "n\n13\n4\n";

TEST(ConsolePlay, GoInTheStartingPositionPlaysTheBookAtOnce) {
    const EngineRun run = run_engine("go\n");
    EXPECT_NE(run.output.find("\n\n  Mi jugada: Pd2-d4\n\n  Razoring           0    Nul_estatic         0\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(ZERO_COUNTERS), std::string::npos);
    // With no time elapsed the rate has to come out as 0 too.
    EXPECT_NE(run.output.find("\n  Crono = 0 seg, Pos/Seg = 0\n"), std::string::npos);
    EXPECT_NE(run.output.find(" NEGRAS JUEGAN  \nSu jugada: "), std::string::npos);
    // The input holds no quit command; running out of input ends the program, with the same status
    // as Q.
    EXPECT_EQ(run.status, 1);
}

TEST(ConsolePlay, TheEngineAnswersTheFirstMoveFromItsBook) {
    // D2D4 in capitals also checks that moves are accepted in either case.
    for (const auto& [move, reply] :
         {std::pair{"f2f3", "Pe7-e5"}, std::pair{"g1f3", "Pd7-d5"}, std::pair{"D2D4", "Cg8-f6"}}) {
        const EngineRun run = run_engine(std::string(move) + "\n");
        EXPECT_NE(run.output.find(std::string("  Mi jugada: ") + reply + "\n"), std::string::npos) << move;
    }
}

TEST(ConsolePlay, ASearchToDepthSix) {
    const EngineRun run = run_engine("n\n13\n6\ne2e4\ng1f3\n");  // g1f3 is past the book
    const std::size_t book = run.output.find("Mi jugada: Pe7-e5");
    ASSERT_NE(book, std::string::npos);
    // Cut from the prompt after the book reply, so the checks below see only the second answer.
    // The assertion above must come first: substr would throw on npos.
    const std::string search = run.output.substr(run.output.find("Su jugada: ", book));
    // (The transcript has no carriage returns.)
    const std::regex thinking(std::string(52, ' ') +
                              " 6\\)   0: ?\\d+  +-?\\d+\\.\\d\\d +\\d+ n/s  ([a-h][1-8][-x][a-h][1-8] )+\n");
    EXPECT_TRUE(std::regex_search(search, thinking)) << search;
    // The thinking line appears for the final depth of 6 but not for depth 5.
    EXPECT_EQ(search.find(std::string(52, ' ') + " 5)"), std::string::npos);
    EXPECT_EQ(search.find(" Ply ( 7)"), std::string::npos);
    EXPECT_TRUE(std::regex_search(
        search, std::regex("\n\n  Mi jugada: [PCATDR][a-h][1-8][-x][a-h][1-8]\n\n  Razoring ")));
    // Only the labels are compared, since the figures depend on the search.
    for (const char* label : {"  Futility ", "  Extensores ", "  Hash_prob  ", "  Nulos_prob ",
                              "  Eval_hash  ", "  Nodos      ", "\n  Crono = "})
        EXPECT_NE(search.find(label), std::string::npos) << label;
    EXPECT_EQ(search.find(ZERO_COUNTERS), std::string::npos);
    EXPECT_NE(search.find(" BLANCAS JUEGAN \nSu jugada: "), std::string::npos);
    EXPECT_EQ(run.status, 1);
}

TEST(ConsolePlay, AMateInOne) {
    // Two-player entry for 1. f3 e5 2. g4, then the engine plays Black.
    const EngineRun run = run_engine(DEPTH_4 + "dos\nf2f3\ne7e5\ng2g4\ngo\n");
    // The mate message follows the move on the same line, so one search string covers both.
    EXPECT_NE(run.output.find("  Mi jugada: Dd8-h4  negras ganan JAQUE MATE   \n"), std::string::npos)
        << run.output;
}

TEST(ConsolePlay, Stalemate) {
    // The shortest known stalemate: Black has no move after 10. Qe6.
    const EngineRun run =
        run_engine(DEPTH_4 +
                   "dos\ne2e3\na7a5\nd1h5\na8a6\nh5a5\nh7h5\nh2h4\na6h6\na5c7\nf7f6\nc7d7\ne8f7\n"
                   "d7b7\nd8d3\nb7b8\nd3h7\nb8c8\nf7g6\nc8e6\ngo\n");
    EXPECT_NE(run.output.find("Su jugada: \n TABLAS AHOGADO!!...\nSu jugada: "), std::string::npos)
        << run.output;
    // DOS keeps the engine from replying to the typed moves and GO finds no legal move, so the
    // whole run must hold no engine move.
    EXPECT_EQ(run.output.find("Mi jugada"), std::string::npos);
}

TEST(ConsolePlay, AutoPlaysThirtyPlies) {
    const EngineRun run = run_engine("n\n13\n2\nauto\nd\n");
    // Counts both sides' moves: 30 plies are 15 moves each.
    EXPECT_EQ(count_of(run.output, "\n\n  Mi jugada: "), 30);
    EXPECT_EQ(run.status, 1);
}

TEST(ConsolePlay, ALevelInSecondsEndsTheSearchByTheClock) {
    // One second a move: the search stops on the clock long before depth 60.
    const EngineRun run = run_engine("n\n1\ne2e4\ng1f3\n");
    EXPECT_NE(run.output.find("Nivel= 1 segundos\n"), std::string::npos);
    // One reply from the book to e2e4 and one timed search after g1f3.
    EXPECT_EQ(count_of(run.output, "\n\n  Mi jugada: "), 2);
    EXPECT_EQ(run.output.find(" Ply (60)"), std::string::npos);
    EXPECT_EQ(run.status, 1);
}

TEST(ConsolePlay, AKeyEndsTheSearchAndIsReadAfterIt) {
    EngineProcess engine = start_engine();
    // Forty plies is far more than the search can finish here, so only the key can end it in time.
    send(engine, "n\n13\n40\ne2e4\ng1f3\n");
    ASSERT_TRUE(wait_for(engine, "Mi jugada: Pe7-e5"));
    const std::size_t book = engine.output.find("Mi jugada: Pe7-e5");
    // Wait until the search has reached ply 3 before typing. A D sent earlier could be read at the
    // prompt and would prove nothing about interrupting.
    ASSERT_TRUE(wait_for(engine, " Ply ( 3)", 60000, book));
    send(engine, "d\n");
    // Starting 10 characters into the book reply skips its own "Mi jugada: ", so the match has to
    // be the searched move.
    ASSERT_TRUE(wait_for(engine, "Mi jugada: ", 60000, book + 10));
    const std::size_t reply = engine.output.find("Mi jugada: ", book + 10);
    // The D typed during the search draws the board once the engine has moved.
    ASSERT_TRUE(wait_for(engine, "Su jugada: \n   +---", 60000, reply));
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
    EXPECT_EQ(engine.output.find(" Ply (40)"), std::string::npos);
}

}  // namespace
