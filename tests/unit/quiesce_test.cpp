// The quiescence search: stand pat, the depth limit, delta pruning and the
// exchange filter. Scores are held against evaluate itself, so the tests do not
// depend on the evaluation's terms.
#include "eval/eval.h"
#include "tests/support/search_fixture.h"

namespace {

class Quiesce : public SearchTest {
   protected:
    // quiesce from a fresh count; the position must come back unchanged.
    std::int32_t run(std::int32_t alpha, std::int32_t beta, std::int32_t depth = 0) {
        qnodes = 0;
        nodes = 1;  // off the polling multiple
        const std::uint64_t key = pos.hash_key;
        const std::int32_t score = quiesce(alpha, beta, depth);
        EXPECT_EQ(pos.hash_key, key);
        EXPECT_EQ(pos.ply, 0);
        EXPECT_EQ(position_fault_text(), "");
        return score;
    }
};

TEST_F(Quiesce, AQuietNodeStandsPat) {
    new_game();  // no capture anywhere
    const std::int32_t e = evaluate(-SCORE_INFINITE, SCORE_INFINITE);
    EXPECT_EQ(run(-SCORE_INFINITE, SCORE_INFINITE), e);
    EXPECT_EQ(run(e + 10, e + 20), e + 10);  // below alpha: alpha
    EXPECT_EQ(run(e - 20, e - 10), e);       // at or above beta: the score itself
    EXPECT_EQ(qnodes, 1);
}

TEST_F(Quiesce, TheCaptureLineEndsAfterSevenPlies) {
    setup_fen("4k3/8/3p4/4p3/3P4/8/8/4K3 w - - 0 1");  // dxe5 and dxe5 are there
    const std::int32_t e = evaluate(-SCORE_INFINITE, SCORE_INFINITE);
    EXPECT_EQ(run(-SCORE_INFINITE, SCORE_INFINITE, -7), e);
    EXPECT_EQ(qnodes, 1);
    run(-SCORE_INFINITE, SCORE_INFINITE, -6);
    EXPECT_GT(qnodes, 1);
}

TEST_F(Quiesce, InCheckThereIsNoStandPatAndNoMate) {
    setup_fen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");  // mated, but quiesce cannot know
    const std::int32_t e = evaluate(-SCORE_INFINITE, SCORE_INFINITE);
    EXPECT_EQ(run(-SCORE_INFINITE, SCORE_INFINITE), e);
    EXPECT_EQ(run(e + 5, SCORE_INFINITE), e + 5);
    EXPECT_EQ(run(-SCORE_INFINITE, e - 5), e);  // beta is no stand pat in check: searched, nothing found
}

TEST_F(Quiesce, DeltaPruning) {
    // exd5 is the only capture; it can win a pawn and no more.
    const char* fen = "1nb3k1/pp6/8/3p4/4P3/8/PP6/1NB3K1 w - - 0 1";
    setup_fen(fen);
    const std::int32_t e = evaluate(-SCORE_INFINITE, SCORE_INFINITE);
    const std::int32_t reach = e + MATERIAL_VALUE[PAWN] + 150;
    EXPECT_EQ(run(reach + 1, reach + 50), reach + 1);
    EXPECT_EQ(qnodes, 1);  // skipped, not made
    run(reach - 1, reach + 50);
    EXPECT_GT(qnodes, 1);
    // With one pawn too few nothing is skipped.
    setup_fen("1nb3k1/pp6/8/3p4/4P3/8/8/1NB3K1 w - - 0 1");
    const std::int32_t thin = evaluate(-SCORE_INFINITE, SCORE_INFINITE) + MATERIAL_VALUE[PAWN] + 150;
    run(thin + 1, thin + 50);
    EXPECT_GT(qnodes, 1);
}

TEST_F(Quiesce, TheExchangeFilter) {
    // Qxd5 loses the queen to exd5.
    setup_fen("1nb3k1/pp6/4p3/3p4/8/8/PP6/1NBQ2K1 w - - 0 1");
    EXPECT_EQ(run(-SCORE_INFINITE, SCORE_INFINITE), evaluate(-SCORE_INFINITE, SCORE_INFINITE));
    EXPECT_EQ(qnodes, 1);
    // Thin material: the same capture is tried.
    setup_fen("1nb3k1/pp6/4p3/3p4/8/8/P7/1NBQ2K1 w - - 0 1");
    run(-SCORE_INFINITE, SCORE_INFINITE);
    EXPECT_GT(qnodes, 1);
    // A pawn taking a queen never asks the exchange evaluator.
    setup_fen("1nb3k1/pp6/8/3q4/4P3/8/PP6/1NB3K1 w - - 0 1");
    run(-SCORE_INFINITE, SCORE_INFINITE);
    EXPECT_GT(qnodes, 1);
}

TEST_F(Quiesce, PromotionsAreNeverSkipped) {
    setup_fen("1nb5/pp2P2k/8/8/8/8/PP6/1NB3K1 w - - 0 1");
    run(SCORE_INFINITE - 100, SCORE_INFINITE - 50);
    EXPECT_GT(qnodes, 1);
}

TEST_F(Quiesce, TheLineOfAWinningCapture) {
    setup_fen("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    EXPECT_GT(run(-SCORE_INFINITE, SCORE_INFINITE), evaluate(-SCORE_INFINITE, SCORE_INFINITE));
    EXPECT_EQ(pv[0][0].from, E4);
    EXPECT_EQ(pv[0][0].to, D5);
    EXPECT_EQ(pv[0][0].capture_flag, QUEEN);
    EXPECT_EQ(pv[0][0].piece_type, PAWN);
}

}  // namespace
