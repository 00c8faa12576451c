// think: the book, the iterations and their end, the printed forms; time_to_stop.
#include <regex>

#include "platform/platform.h"
#include "tests/support/search_fixture.h"

namespace {

// Runs think and time_to_stop as a caller would: a test sets the position, the limits and the
// global mode switches, catches the printed text, and then checks that text together with the
// state left behind. pos.history_count tells whether a move was really played, since think makes
// its own move on the board. Searches are normally ended by depth, by a mate or by a forced move,
// with the clock switched off, so results do not depend on the speed of the machine. The
// TimeToStop tests do the reverse and shift the start time to imitate elapsed time.
class Think : public SearchTest {
   protected:
    // The base class goes first, so the time limit set here is the one that stands.
    void SetUp() override {
        SearchTest::SetUp();
        search_time_ms = NO_TIME_LIMIT_MS;
    }
    // Depth and time are set after setup_fen, because loading a FEN puts max_depth back to 60 and
    // a refused FEN restores the default time as well.
    std::string think_on(const char* fen, int depth = 60) {
        setup_fen(fen);
        max_depth = depth;
        search_time_ms = NO_TIME_LIMIT_MS;
        return printed_by([] { think(); });
    }
};

// Counts "move " only at the start of a line, so the words inside other text are ignored. The test
// for position 0 comes first and keeps out[at - 1] from reading before the string.
int count_of_move_lines(const std::string& out) {
    int count = 0;
    for (std::size_t at = out.find("move "); at != std::string::npos; at = out.find("move ", at + 1))
        if (at == 0 || out[at - 1] == '\n') ++count;
    return count;
}

// Compared to the blank, so the column widths are part of the check. Zeros in all three columns
// show that no node was searched.
const std::string ZERO_COUNTERS =
    "  Nodos              0    Qnodos              0   Total_nodos           0\n";

TEST_F(Think, TheBookPlaysAtOnce) {
    struct Case {
        std::initializer_list<std::pair<int, int>> moves;
        const char* reply;
    };
    for (const Case& c : {Case{{}, "Pd2-d4"}, Case{{{D2, D4}}, "Cg8-f6"}, Case{{{F2, F4}}, "Pd7-d5"},
                          Case{{{G1, F3}}, "Pd7-d5"}, Case{{{F2, F3}}, "Pe7-e5"}, Case{{{E2, E4}}, "Pe7-e5"},
                          Case{{{B1, C3}}, "Pe7-e5"}}) {
        // The book answers only in a game begun by new_game, so the moves are played from there
        // and not loaded as a FEN. Replies use Spanish piece letters, such as C for the knight.
        new_game();
        for (const auto& [from, to] : c.moves) play(from, to);
        const std::string out = printed_by([] { think(); });
        EXPECT_NE(out.find(std::string("\n\n  Mi jugada: ") + c.reply + "\n\n  Razoring           0"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(ZERO_COUNTERS), std::string::npos);
        EXPECT_EQ(out.find("Analizando"), std::string::npos);
        EXPECT_NE(out.find("JUEGAN"), std::string::npos);  // the board
        // The moves played above plus the engine's reply: 1 for the empty list, 2 for the others.
        EXPECT_EQ(pos.history_count, static_cast<int>(c.moves.size()) + 1);
        EXPECT_EQ(position_fault_text(), "");
    }
}

TEST_F(Think, NoBookFromAFenNorInAnalysis) {
    // After new_game this same position is answered from the book with Pd2-d4; loaded from a FEN
    // it is searched.
    const std::string out = think_on("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2);
    EXPECT_NE(out.find("Analizando"), std::string::npos);
    EXPECT_EQ(out.find("JUEGAN"), std::string::npos);  // no board after a search from a FEN
}

TEST_F(Think, OneLegalMoveStopsAfterTheFourthIteration) {
    // The rook on g1 covers g7 and g8, which leaves Kh7 alone. The depth limit is 60, so it is not
    // what ends the search after iteration 4.
    const std::string out = think_on("7k/8/8/8/8/8/8/K5R1 b - - 0 1");
    EXPECT_NE(out.find(" Ply ( 4)"), std::string::npos);
    EXPECT_EQ(out.find(" Ply ( 5)"), std::string::npos);
    EXPECT_NE(out.find("Mi jugada: Rh8-h7"), std::string::npos);
}

TEST_F(Think, MateAnnouncements) {
    struct Case {
        const char* fen;
        const char* text;
    };
    // The number in "MATE en 1" counts the moves still needed after the one announced, so a mate
    // in two prints 1. The texts are used as regular expressions, which lets the third case accept
    // either king move.
    for (const Case c :
         {Case{"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "Mi jugada: Ta1-a8  blancas ganan JAQUE MATE   \n"},
          Case{"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "Mi jugada: Ta8-a1  negras ganan JAQUE MATE   \n"},
          // Kg6 and Kf7 both mate in two.
          Case{"7k/8/5K2/8/8/8/8/R7 w - - 0 1", "Mi jugada: Rf6-[fg][67]  MATE en 1  \n"}}) {
        const std::string out = think_on(c.fen);
        EXPECT_TRUE(std::regex_search(out, std::regex(c.text))) << out;
        EXPECT_EQ(out.find(" Ply ( 9)"), std::string::npos);  // the mate ends the search
        EXPECT_EQ(position_fault_text(), "");
    }
}

TEST_F(Think, NoLegalMove) {
    struct Case {
        const char* fen;
        int xboard;
        const char* text;
    };
    for (const Case c : {Case{"7k/5Q2/8/8/8/8/8/K7 b - - 0 1", 0, "\n TABLAS AHOGADO!!...\n"},
                         Case{"7k/5Q2/8/8/8/8/8/K7 b - - 0 1", 1, "1/2-1/2 {Stalemate}\n"},
                         Case{"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 0, "\n MATE!!...\n"},
                         Case{"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 1, ""}}) {
        xboard_mode = c.xboard;
        // The whole output is compared, so neither a board nor counters may be printed. In xboard
        // mode the mated side prints nothing at all.
        EXPECT_EQ(think_on(c.fen), c.text);
        EXPECT_EQ(pos.history_count, 0);
    }
}

TEST_F(Think, ABudgetOfZeroPlaysTheFirstSortedMove) {
    setup_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    // Set directly and not through think_on, which would put the unlimited time back. Even without
    // one finished iteration a move has to be played.
    search_time_ms = 0;
    const std::string out = printed_by([] { think(); });
    EXPECT_EQ(out.find("Analizando"), std::string::npos);
    EXPECT_NE(out.find(ZERO_COUNTERS), std::string::npos);
    EXPECT_EQ(pos.history_count, 1);
}

TEST_F(Think, ThinkingLinesFromTheSixthIteration) {
    const std::string out = think_on("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 6);
    // The 52 blanks overwrite what stands on the terminal line, and the carriage return puts the
    // thinking line in its place. A score with two decimals, the speed and at least one move must
    // follow.
    const std::regex line(std::string(52, ' ') +
                          "\r 6\\)   0: ?\\d+  +-?\\d+\\.\\d\\d +\\d+ n/s  ([a-h][1-8][-x][a-h][1-8] )+\n");
    EXPECT_TRUE(std::regex_search(out, line)) << out;
    EXPECT_EQ(out.find("\r 5)"), std::string::npos);
    EXPECT_NE(out.find(" Ply ( 6)  Analizando..(1) "), std::string::npos);
    EXPECT_NE(out.find("\n  Crono = "), std::string::npos);
    EXPECT_NE(out.find("  Hash_prob  "), std::string::npos);
}

TEST_F(Think, XboardForms) {
    xboard_mode = 1;
    const std::string out = think_on("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 6);
    // The four numbers follow the xboard order: depth, score, time, nodes. All are whole numbers,
    // and a pawn move has a blank where the piece letter would be.
    EXPECT_TRUE(std::regex_search(
        out, std::regex("(^|\n)6 +-?\\d+ \\d+ \\d+    ([ NBRQK][a-h][1-8][-x][a-h][1-8] )+\n")))
        << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("\nmove [a-h][1-8][a-h][1-8]  \n$"))) << out;
    EXPECT_EQ(out.find("Analizando"), std::string::npos);
    EXPECT_EQ(out.find("Mi jugada"), std::string::npos);
    EXPECT_EQ(out.find("Nodos"), std::string::npos);
    EXPECT_EQ(pos.history_count, 1);
}

TEST_F(Think, XboardPromotionLetter) {
    xboard_mode = 1;
    const std::string out = think_on("8/4P3/8/8/8/k7/8/K7 w - - 0 1", 3);
    EXPECT_NE(out.find("move e7e8q  \n"), std::string::npos) << out;
}

TEST_F(Think, AnalysisAndPonderingPlayNothing) {
    xboard_mode = 1;
    analyze_mode = 1;
    std::string out = think_on("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 3);
    // Cleared before the second half, which needs a normal search that plays its move.
    analyze_mode = 0;
    EXPECT_EQ(out.find("move "), std::string::npos);
    EXPECT_EQ(pos.history_count, 0);
    // After its own move the engine ponders on the opponent's time.
    ponder_enabled = 1;
    moves_to_go = 20;
    out = think_on("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 3);
    ponder_enabled = 0;
    // The pondering search runs to its depth as well but must not announce or play a move: one
    // move line and one move in the history are the engine's own.
    EXPECT_EQ(count_of_move_lines(out), 1);
    EXPECT_EQ(pondering, 1);
    EXPECT_EQ(pos.history_count, 1);
    pondering = 0;
}

TEST_F(Think, AGameTooLongIsRefused) {
    for (const int xboard : {0, 1}) {
        new_game();
        xboard_mode = xboard;
        // The count is set by hand without any moves behind it. It is put back to 0 below, before
        // other code can take it for a real history.
        pos.history_count = GAME_PLY_LIMIT;
        const std::string out = printed_by([] { think(); });
        EXPECT_EQ(out, xboard ? "tellusererror Game too long\n"
                              : "\n Partida demasiado larga: no caben más jugadas.\n");
        EXPECT_EQ(pos.history_count, GAME_PLY_LIMIT);
        pos.history_count = 0;
    }
}

TEST_F(Think, NothingLeaksFromOneSearchIntoTheNext) {
    // The keys stay (a new game would draw new ones, and with them other slot
    // collisions); the tables are cleared with the position. What think leaves
    // for the next search on purpose is reset by hand: check_at, the last best
    // move, and the principal variation, whose moves the capture generator
    // ranks first.
    std::int32_t counts[2];
    for (std::int32_t& count : counts) {
        setup_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
        check_at.fill(0);
        last_best_move = ShortMove{};
        for (auto& row : pv) row.fill(ShortMove{});
        max_depth = 6;
        search_time_ms = NO_TIME_LIMIT_MS;
        // Both passes run with the same depth, no clock and no output, so only state left over
        // from the first pass could change the second.
        search_quiet = true;
        think();
        count = nodes + qnodes;
    }
    // Equal node counts are a sharp test: a leftover hash entry or ordering score would change the
    // move order and with it the size of the tree. The check below rules out two searches that
    // agree because neither ran.
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_GT(counts[0], 0);
}

class TimeToStop : public SearchTest {};

TEST_F(TimeToStop, DeadlineRules) {
    // With a budget of 10 s the table shows three limits. The first root move stops at 10 s,
    // unless extended_time is set. Later root moves may run to 20 s, but only with at least 5
    // moves to go; with 4 they stop at 10 s. Pondering runs to 30 s whatever the other values are.
    struct Case {
        std::int32_t elapsed;
        bool first_root_move, extended_time;
        std::int32_t moves_to_go;
        std::uint8_t pondering;
        bool stop;
    };
    // A budget of 10 s; the clock may move a little while a case runs.
    for (const Case c : {Case{5000, true, false, 20, 0, false}, Case{9900, true, false, 20, 0, false},
                         Case{10050, true, false, 20, 0, true}, Case{10050, false, false, 20, 0, false},
                         Case{10050, true, true, 20, 0, false}, Case{19900, false, false, 20, 0, false},
                         Case{20050, false, false, 20, 0, true}, Case{10050, false, false, 4, 0, true},
                         Case{10050, false, false, 5, 0, false}, Case{29900, true, false, 4, 1, false},
                         Case{30050, false, false, 20, 1, true}}) {
        search_time_ms = 10000;
        first_root_move = c.first_root_move;
        extended_time = c.extended_time;
        moves_to_go = c.moves_to_go;
        pondering = c.pondering;
        // Subtracting as unsigned lets a clock smaller than the elapsed time wrap without signed
        // overflow: 4000 - 5000 becomes -1000 after the cast.
        search_start_ms = static_cast<std::int32_t>(static_cast<std::uint32_t>(now_ms()) - c.elapsed);
        EXPECT_EQ(time_to_stop(), c.stop) << c.elapsed << " " << c.first_root_move << c.extended_time << " "
                                          << c.moves_to_go << " " << int(c.pondering);
    }
    pondering = 0;
}

TEST_F(TimeToStop, AQuietSearchStopsOnTheDeadlineOnly) {
    search_time_ms = 10000;
    // The search starts now, so both calls fall far inside the 10 s and must return false in
    // either output mode.
    search_start_ms = now_ms();
    search_quiet = true;
    EXPECT_FALSE(time_to_stop());
    xboard_mode = 1;
    EXPECT_FALSE(time_to_stop());
    search_quiet = false;
}

TEST_F(TimeToStop, QuiescenceStopsAtAPollThatSaysSo) {
    setup_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    // With no budget the first look at the clock already says stop.
    search_time_ms = 0;
    moves_to_go = 4;
    search_start_ms = now_ms();
    nodes = 8192;
    qnodes = 0;
    // A stopped search returns beta, here 40, and qnodes shows that it gave up in its first node
    // without trying a capture.
    EXPECT_EQ(quiesce(-40, 40, 0), 40);
    EXPECT_TRUE(stop_search);
    EXPECT_EQ(qnodes, 1);
}

TEST_F(Think, UciThinkingLines) {
    // Mates in moves, negative when the engine is mated; the line in UCI
    // notation with its promotion letter, the whole one (pv, cut at a table
    // hit, is the move order's); a line of a stopped search is not shown,
    // unless it is the lower bound proved before the stop.
    uci_mode = 1;
    pv[0][0] = ShortMove{A7, A8, 0, PAWN, QUEEN, 0};
    pv[0][1] = ShortMove{};
    whole_pv[0][0] = pv[0][0];
    whole_pv[0][1] = ShortMove{H8, H7, 0, KING, 0, 0};
    whole_pv[0][2] = ShortMove{};
    sel_depth = 9;
    struct Case {
        int score, bound;
        const char* text;
    };
    for (const Case c : {Case{SCORE_MATE - 7, BOUND_EXACT, " score mate 4 nodes "},
                         Case{SCORE_MATE - 1, BOUND_EXACT, " score mate 1 nodes "},
                         Case{6 - SCORE_MATE, BOUND_EXACT, " score mate -3 nodes "},
                         Case{-25, BOUND_UPPER, " score cp -25 upperbound nodes "}}) {
        const std::string line = printed_by([&] { print_thinking_line(7, c.score, c.bound); });
        EXPECT_EQ(line.rfind("info depth 7 seldepth 9", 0), 0u) << line;
        EXPECT_NE(line.find(c.text), std::string::npos) << line;
        EXPECT_NE(line.find(" hashfull 0 pv a7a8q h8h7\n"), std::string::npos) << line;
    }
    stop_search = true;
    EXPECT_EQ(printed_by([] { print_thinking_line(7, 10); }), "");
    const std::string bound = printed_by([] { print_thinking_line(7, 10, BOUND_LOWER); });
    EXPECT_NE(bound.find(" score cp 10 lowerbound nodes "), std::string::npos) << bound;
}

}  // namespace
