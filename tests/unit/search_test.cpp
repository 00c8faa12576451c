// The main search and the reply search: draws, mate scores by ply, the null
// move, the reduction and extension tables.
#include "eval/eval.h"
#include "tests/support/search_fixture.h"

namespace {

// White mates with Ra8 (or Rxa8 when a black piece stands there).
constexpr const char* BACK_RANK_MATE = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";

class Search : public SearchTest {
   protected:
    // Starts the search at the given ply, as if a line of that length led here.
    std::int32_t search_at(int ply, std::int32_t alpha, std::int32_t beta, std::int32_t depth) {
        pos.ply = ply;
        ply_start[ply] = 0;
        const int history_before = pos.history_count;
        const std::uint64_t key_before = pos.hash_key;
        const std::int32_t score = search(alpha, beta, depth, 1, 2);
        EXPECT_EQ(pos.ply, ply);
        EXPECT_EQ(pos.history_count, history_before);
        EXPECT_EQ(pos.hash_key, key_before);
        EXPECT_EQ(position_fault_text(), "");
        return score;
    }
};

TEST_F(Search, MateScoresCountPliesFromTheRoot) {
    setup_fen(BACK_RANK_MATE);
    EXPECT_EQ(search_at(0, -SCORE_INFINITE, SCORE_INFINITE, 4), SCORE_MATE - 1);
    clear_hash_tables();
    EXPECT_EQ(search_at(2, -SCORE_INFINITE, SCORE_INFINITE, 4), SCORE_MATE - 3);
    // The mated side, at ply 3.
    setup_fen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    EXPECT_EQ(search_at(3, -SCORE_INFINITE, SCORE_INFINITE, 4), 3 - SCORE_MATE);
    EXPECT_EQ(search_at(3, -SCORE_INFINITE, SCORE_INFINITE, 0), 3 - SCORE_MATE);  // in check: no horizon
}

TEST_F(Search, NoLegalMoveWithoutCheckIsStalemate) {
    setup_fen("7k/5Q2/8/8/8/8/8/K7 b - - 0 1");
    EXPECT_EQ(search_at(3, -SCORE_INFINITE, SCORE_INFINITE, 4), 0);
}

TEST_F(Search, MateInTwoIsFoundAtItsDistance) {
    // 1. Kg6 Kg8 2. Ra8#; 1. Ra8+ Kh7 mates nothing.
    setup_fen("7k/8/5K2/8/8/8/8/R7 w - - 0 1");
    EXPECT_EQ(search_at(0, -SCORE_INFINITE, SCORE_INFINITE, 8), SCORE_MATE - 3);
}

TEST_F(Search, ASingleRepetitionIsADraw) {
    setup_fen(BACK_RANK_MATE);
    play(G1, H1);
    play(G8, H8);
    play(H1, G1);
    play(H8, G8);  // the position of the FEN again
    EXPECT_EQ(search_at(0, -SCORE_INFINITE, SCORE_INFINITE, 4), 0);
    EXPECT_EQ(nodes, 0);
    // The same position without its past is a mate in one.
    setup_fen(BACK_RANK_MATE);
    EXPECT_EQ(search_at(0, -SCORE_INFINITE, SCORE_INFINITE, 4), SCORE_MATE - 1);
}

TEST_F(Search, TheRepetitionScanReachesBackOnlyToTheLastCaptureOrPawnMove) {
    setup_fen(BACK_RANK_MATE);
    play(G1, H1);
    play(G8, H8);
    play(H1, G1);
    play(H8, G8);
    pos.fifty_move_counter = 3;  // as if the first of the four moves had been a capture
    EXPECT_EQ(search_at(0, -SCORE_INFINITE, SCORE_INFINITE, 4), SCORE_MATE - 1);
}

TEST_F(Search, FiftyMoveRule) {
    // Rxa8 mates and, being a capture, starts the count afresh.
    setup_fen("b5k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80");
    EXPECT_EQ(search_at(0, -SCORE_INFINITE, SCORE_INFINITE, 4), SCORE_MATE - 1);
    setup_fen("b5k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80");
    nodes = 0;
    EXPECT_EQ(search_at(0, -SCORE_INFINITE, SCORE_INFINITE, 4), 0);
    EXPECT_EQ(nodes, 0);
}

TEST_F(Search, MateDistancePruning) {
    // A mate at ply 1 cannot be beaten: a window above it returns at once.
    setup_fen(BACK_RANK_MATE);
    EXPECT_EQ(search_at(5, SCORE_MATE - 5, SCORE_INFINITE, 4), SCORE_MATE - 5);
    EXPECT_EQ(nodes, 0);
}

TEST_F(Search, TheHashTableEndsANode) {
    setup_fen(BACK_RANK_MATE);
    pos.ply = 0;
    ShortMove m{};
    store_hash(123, 0, 1000, 10, m);  // exact, deep enough
    nodes = 0;
    EXPECT_EQ(search_at(0, 0, 1000, 8), 123);
    EXPECT_EQ(nodes, 0);
    EXPECT_EQ(search_at(0, 200, 1000, 8), SCORE_MATE - 1);  // outside the window: searched
}

TEST_F(Search, Razoring) {
    // No capture in the starting position, so the capture search stands pat.
    new_game();
    const std::int32_t e = evaluate(-SCORE_INFINITE, SCORE_INFINITE);
    const std::int32_t beta = e + 1000, m = beta - 336 - 32 * 4;
    razor_count = 0;
    EXPECT_EQ(search_at(2, beta - 1, beta, 4), m - 1);
    EXPECT_EQ(razor_count, 1);
    EXPECT_EQ(nodes, 0);
    clear_hash_tables();
    search_at(2, beta - 1, beta, 6);  // deeper nodes are searched
    EXPECT_EQ(razor_count, 1);
    EXPECT_GT(nodes, 0);
}

TEST_F(Search, StaticNullMove) {
    new_game();
    const std::int32_t e = evaluate(-SCORE_INFINITE, SCORE_INFINITE);
    static_null_count = 0;
    EXPECT_EQ(search_at(2, e - 351, e - 350, 5), e - 350);  // the margin of depth 5 is 350
    EXPECT_EQ(static_null_count, 1);
    clear_hash_tables();
    search_at(2, e - 350, e - 349, 5);
    EXPECT_EQ(static_null_count, 1);
}

TEST_F(Search, NullMoveReduction) {
    struct Case {
        const char* fen;
        std::int32_t depth, margin, reduction;
    };
    // Both sides with three pieces, then with two each.
    const char* six = "rnb1k3/8/8/8/8/8/8/RNB1K3 w - - 0 1";
    const char* four = "rn2k3/8/8/8/8/8/8/RN2K3 w - - 0 1";
    for (const Case c :
         {Case{six, 10, 150, 4}, Case{six, 10, 99, 3}, Case{six, 12, 150, 5}, Case{six, 24, 0, 6},
          Case{six, 4, 100, 4}, Case{four, 10, 150, 3}, Case{four, 12, 500, 4}, Case{four, 24, 0, 5}}) {
        setup_fen(c.fen);
        EXPECT_EQ(null_move_reduction(c.depth, c.margin, 0), c.reduction) << c.depth << " " << c.margin;
    }
}

TEST_F(Search, NullMoveSuccessesAreVerifiedFromDepth12) {
    // After passing, Black is stalemated, so the null move always reaches beta
    // 0. Only the deep node verifies that with a reduced search of its own
    // position, which leaves a hash entry of the child depth there.
    const char* fen = "7k/5Q2/8/8/8/2K5/8/RN6 w - - 0 1";
    for (const std::int32_t depth : {10, 12}) {
        setup_fen(fen);
        null_tries = null_successes = 0;
        const std::uint64_t key = pos.hash_key;
        EXPECT_GE(search_at(0, -1, 0, depth), 0);
        EXPECT_GE(null_tries, 1);
        EXPECT_GE(null_successes, 1);
        const HashEntry& slot = hash_table[key & (hash_entries - 1)];
        if (depth == 10) {
            EXPECT_NE(slot.key, key);  // returned at once
        } else {
            EXPECT_EQ(slot.key, key);
            EXPECT_EQ(slot.depth, depth - 2 * (depth / 12 + 3));
        }
    }
}

TEST_F(Search, LateMoveReductionTable) {
    struct Row {
        std::int32_t first_depth, last_depth;
        std::array<std::int32_t, 4> by_k;  // k = 4..11, 12..15, 16..31, 32..47
    };
    constexpr std::array<std::int32_t, 4> FIRST_K = {4, 12, 16, 32}, LAST_K = {11, 15, 31, 47};
    for (const Row row : {Row{6, 7, {2, 2, 2, 2}}, Row{8, 15, {2, 2, 4, 6}}, Row{16, 31, {2, 3, 5, 7}}})
        for (std::int32_t depth = row.first_depth; depth <= row.last_depth; ++depth)
            for (int column = 0; column < 4; ++column)
                for (std::int32_t k = FIRST_K[column]; k <= LAST_K[column]; ++k)
                    EXPECT_EQ(late_move_reduction(depth, k), row.by_k[column]) << depth << " " << k;
}

TEST_F(Search, LateQuietMovesAreReducedFromTheEighthOn) {
    // Black's twenty replies to 1. e4 are all quiet, and with history_max above
    // their (zero) history scores all are plain quiet moves. A full window has no
    // cutoff, and the children are too shallow to reduce anything themselves.
    const char* fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
    iteration = 1;
    struct Case {
        bool reply_search;
        std::int32_t depth, history, reduced;
    };
    for (const Case c : {Case{true, 6, 1000, 13}, Case{true, 4, 1000, 0}, Case{false, 6, 1000, 13},
                         Case{false, 4, 1000, 0}}) {
        setup_fen(fen);
        clear_move_ordering();
        history_max = c.history;
        lmr_count = 0;
        pos.ply = c.reply_search ? 1 : 2;
        ply_start[pos.ply] = 0;
        if (c.reply_search)
            search_reply(-SCORE_INFINITE, SCORE_INFINITE, c.depth);
        else
            search(-SCORE_INFINITE, SCORE_INFINITE, c.depth, 1, 0);
        EXPECT_EQ(lmr_count, c.reduced) << c.reply_search << " " << c.depth << " " << c.history;
        EXPECT_EQ(position_fault_text(), "");
    }
}

class Extensions : public Search {
   protected:
    // Plays from -> to at the given ply and returns its extension.
    std::int32_t extension_of(int ply, int from, int to, bool pv_node, std::int32_t depth = 8) {
        pos.ply = ply;
        ply_start[ply] = 0;
        const Move m = play(from, to);
        const std::int32_t e = search_extension(m, in_check(pos.side_to_move), pv_node, depth);
        unmake_move();
        return e;
    }
};

TEST_F(Extensions, IntoAPawnEnding) {
    setup_fen("4k3/7p/8/8/8/8/3r3P/4K3 w - - 0 1");
    check_extension_count = 0;
    iteration = 10;
    EXPECT_EQ(extension_of(3, E1, D2, false), 4);
    EXPECT_EQ(check_extension_count, 0);
    setup_fen("4k3/7p/8/8/8/8/3r3P/4K1N1 w - - 0 1");  // a knight stays
    EXPECT_EQ(extension_of(3, E1, D2, false), 0);
}

TEST_F(Extensions, Checks) {
    setup_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    iteration = 1;  // no pawn or recapture rule this deep
    check_extension_count = 0;
    EXPECT_EQ(extension_of(3, A1, A8, true), 2);   // on the principal variation
    EXPECT_EQ(extension_of(3, A1, A8, false), 1);  // elsewhere half a ply
    check_at[2] = 1;                               // ... unless our last move gave check too
    EXPECT_EQ(extension_of(3, A1, A8, false), 2);
    check_at[0] = 1;  // which needs a line of three plies
    EXPECT_EQ(extension_of(1, A1, A8, false), 1);
    EXPECT_EQ(extension_of(3, A1, A7, false), 0);
    EXPECT_EQ(check_extension_count, 4);
}

TEST_F(Extensions, PawnsToTheSeventhRank) {
    setup_fen("8/8/2k1P3/8/8/8/3p4/K7 w - - 0 1");
    iteration = 4;  // the rule holds while ply + 1 < 6
    EXPECT_EQ(extension_of(3, E6, E7, false), 1);
    EXPECT_EQ(extension_of(5, E6, E7, false), 0);
    setup_fen("8/8/4P3/3k4/8/K7/3p4/8 b - - 0 1");
    EXPECT_EQ(extension_of(3, D2, D1, false), 0);  // promoted: no pawn on the second rank
    setup_fen("8/8/4P3/3k4/8/3p4/8/K7 b - - 0 1");
    EXPECT_EQ(extension_of(3, D3, D2, false), 1);
    setup_fen("8/8/4P3/3k4/8/3p4/8/2K5 b - - 0 1");
    EXPECT_EQ(extension_of(3, D3, D2, false), 2);  // with check
}

TEST_F(Extensions, EqualRecaptures) {
    // Black's bishop takes the knight on d5 and the other knight takes back.
    const char* fen = "4k3/8/8/3N4/8/1bN5/8/4K3 b - - 0 1";
    iteration = 10;
    struct Case {
        bool pv_node;
        std::int32_t depth, extension;
    };
    for (const Case c : {Case{true, 8, 1}, Case{true, 17, 1}, Case{true, 18, 0}, Case{false, 8, 0}}) {
        setup_fen(fen);
        pos.ply = 2;
        ply_start[2] = 0;
        play(B3, D5);
        EXPECT_EQ(extension_of(3, C3, D5, c.pv_node, c.depth), c.extension) << c.pv_node << " " << c.depth;
    }
    // A rook for the knight is no equal trade.
    setup_fen("3rk3/8/8/3N4/8/2N5/8/4K3 b - - 0 1");
    pos.ply = 2;
    ply_start[2] = 0;
    play(D8, D5);
    EXPECT_EQ(extension_of(3, C3, D5, true), 0);
}

TEST_F(Search, TheReplySearchScoresMateAndStalemateAtPly1) {
    setup_fen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    pos.ply = 1;
    EXPECT_EQ(search_reply(-SCORE_INFINITE, SCORE_INFINITE, 4), 1 - SCORE_MATE);
    setup_fen("7k/5Q2/8/8/8/8/8/K7 b - - 0 1");
    pos.ply = 1;
    EXPECT_EQ(search_reply(-SCORE_INFINITE, SCORE_INFINITE, 4), 0);
    // Once a deeper level has stopped the search, the result is beta.
    setup_fen("6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1");
    pos.ply = 1;
    stop_search = true;
    EXPECT_EQ(search_reply(-50, 50, 4), 50);
    EXPECT_EQ(pos.ply, 1);
    EXPECT_EQ(position_fault_text(), "");
}

}  // namespace
