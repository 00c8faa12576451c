// tests/tools/sprt_test.cpp: the referee's statistics on fixed sequences of games.
// The expected figures were computed apart from this code, from the pair scores
// themselves (mean and population variance over the list of pairs).
#include "tools/sprt.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

// The first engine's games in the order played, W, D or L; games 2k and 2k + 1
// are the pair of one opening.
struct Played {
    PairCounts pairs{};
    GameCounts games{};
    SprtVerdict verdict = SPRT_OPEN;
    double llr = 0;
};

// Plays the sequence into the counts as the referee does, testing after every
// finished pair and stopping once the test has decided.
Played run_sequence(const std::string& sequence, const SprtTest& test) {
    Played r;
    auto half_points = [](char c) { return c == 'W' ? 2 : c == 'D' ? 1 : 0; };
    for (std::size_t i = 0; i + 1 < sequence.size(); i += 2) {
        const int a = half_points(sequence[i]), b = half_points(sequence[i + 1]);
        ++r.games[static_cast<std::size_t>(a)];
        ++r.games[static_cast<std::size_t>(b)];
        ++r.pairs[static_cast<std::size_t>(a + b)];
        r.llr = sprt_llr(r.pairs, test);
        r.verdict = sprt_verdict(r.llr, test);
        if (r.verdict != SPRT_OPEN) break;
    }
    return r;
}

// 34 games of a stronger first engine, and 54 of a weaker one.
const std::string STRONGER = "WLLWDWDLWWLWLWWLWLLWWDLWWWWWWDWWWD";
const std::string WEAKER = "LLWWLLLDLLDWDDLLLDDWWWDDDLDDWWDWDLLWLLLLLLDLLWLLDDDLDL";

TEST(Sprt, DecidesAtThePairThatCrossesABound) {
    SprtTest test;
    test.elo0 = 0;
    test.elo1 = 50;

    // H1 is accepted at the 17th pair, whose LLR is the first above 2.944.
    Played up = run_sequence(STRONGER + "LLLLLLLL", test);
    EXPECT_EQ(up.verdict, SPRT_H1);
    EXPECT_EQ(up.pairs, (PairCounts{0, 1, 8, 4, 4}));
    EXPECT_NEAR(up.llr, 3.000001572340, 1e-9);
    // One pair earlier it was open, at 2.5656.
    const Played before = run_sequence(STRONGER.substr(0, STRONGER.size() - 2), test);
    EXPECT_EQ(before.verdict, SPRT_OPEN);
    EXPECT_NEAR(before.llr, 2.565622, 1e-6);

    // H0 is accepted at the 27th pair.
    const Played down = run_sequence(WEAKER + "WWWWWWWW", test);
    EXPECT_EQ(down.verdict, SPRT_H0);
    EXPECT_EQ(down.pairs, (PairCounts{8, 7, 6, 3, 3}));
    EXPECT_NEAR(down.llr, -2.948950360526, 1e-9);
    const Played short_of = run_sequence(WEAKER.substr(0, WEAKER.size() - 2), test);
    EXPECT_EQ(short_of.verdict, SPRT_OPEN);
    EXPECT_NEAR(short_of.llr, -2.671756, 1e-6);

    // What the referee prints for the two verdicts and for an open test.
    EXPECT_EQ(sprt_line(up.pairs, test),
              "sprt H1 accepted: llr 3.00, bounds -2.94 2.94, elo0 0 elo1 50 alpha 0.05 beta 0.05");
    EXPECT_EQ(sprt_line(down.pairs, test),
              "sprt H0 accepted: llr -2.95, bounds -2.94 2.94, elo0 0 elo1 50 alpha 0.05 beta 0.05");
    EXPECT_EQ(sprt_line(before.pairs, test),
              "sprt still open: llr 2.57, bounds -2.94 2.94, elo0 0 elo1 50 alpha 0.05 beta 0.05");
    EXPECT_EQ(pairs_line(up.pairs), "pairs LL 0 LD 1 WL+DD 8 WD 4 WW 4 of 17");
}

TEST(Sprt, BoundsFollowAlphaAndBeta) {
    SprtTest test;
    EXPECT_NEAR(sprt_lower_bound(test), -2.944438979166, 1e-9);
    EXPECT_NEAR(sprt_upper_bound(test), 2.944438979166, 1e-9);
    test.alpha = 0.1;
    test.beta = 0.2;
    EXPECT_NEAR(sprt_lower_bound(test), -1.504077396776, 1e-9);
    EXPECT_NEAR(sprt_upper_bound(test), 2.079441541680, 1e-9);
    // A ratio on a bound decides.
    EXPECT_EQ(sprt_verdict(sprt_upper_bound(test), test), SPRT_H1);
    EXPECT_EQ(sprt_verdict(sprt_lower_bound(test), test), SPRT_H0);
}

TEST(Sprt, PairsThatAllScoreAlikeSayNothingYet) {
    SprtTest test;
    test.elo1 = 10;
    // Six pairs won outright: no spread is known, so the ratio waits.
    EXPECT_EQ(sprt_llr(PairCounts{0, 0, 0, 0, 6}, test), 0);
    EXPECT_EQ(sprt_llr(PairCounts{0, 0, 9, 0, 0}, test), 0);
    EXPECT_EQ(sprt_llr(PairCounts{}, test), 0);
}

TEST(Elo, FromPairsAndFromGames) {
    // The stronger sequence: both estimates share the mean score 0.6618, but the
    // pairs know that the two games of an opening pull against each other, and
    // give the narrower interval.
    const Played up = run_sequence(STRONGER, SprtTest{0, 50, 0.05, 0.05});
    const EloEstimate paired = elo_from_pairs(up.pairs);
    EXPECT_EQ(paired.samples, 17);
    EXPECT_NEAR(paired.elo, 116.593871, 1e-5);
    EXPECT_NEAR(paired.low, 37.932233, 1e-5);
    EXPECT_NEAR(paired.high, 209.078734, 1e-5);
    const EloEstimate single = elo_from_games(up.games);
    EXPECT_EQ(single.samples, 34);
    EXPECT_NEAR(single.elo, 116.593871, 1e-5);
    EXPECT_NEAR(single.low, 11.388614, 1e-5);
    EXPECT_NEAR(single.high, 248.689096, 1e-5);
    EXPECT_EQ(elo_line(paired, "pairs"), "elo first +116.6 +- 85.6, 95 % interval +37.9 to +209.1, from 17 pairs");

    const Played down = run_sequence(WEAKER, SprtTest{0, 50, 0.05, 0.05});
    const EloEstimate weaker = elo_from_pairs(down.pairs);
    EXPECT_NEAR(weaker.elo, -92.179569, 1e-5);
    EXPECT_NEAR(weaker.low, -194.294725, 1e-5);
    EXPECT_NEAR(weaker.high, -3.862324, 1e-5);

    // The logistic scale: +10 scores 51.44 %, and back.
    EXPECT_NEAR(score_of_elo(10), 0.514387, 1e-6);
    EXPECT_NEAR(elo_of_score(score_of_elo(-37.5)), -37.5, 1e-9);
}

TEST(Elo, EdgesOfTheScale) {
    EXPECT_EQ(elo_line(elo_from_games(GameCounts{}), "games"), "elo first none, from 0 games");
    EXPECT_EQ(elo_line(elo_from_games(GameCounts{0, 4, 0}), "games"),
              "elo first +0.0 +- 0.0, 95 % interval +0.0 to +0.0, from 4 games");
    EXPECT_EQ(elo_line(elo_from_games(GameCounts{0, 0, 3}), "games"),
              "elo first +inf +- 0.0, 95 % interval +inf to +inf, from 3 games");
    const EloEstimate lost = elo_from_pairs(PairCounts{2, 0, 0, 0, 0});
    EXPECT_TRUE(std::isinf(lost.elo) && lost.elo < 0);
    // One game won in three: the interval reaches past 0 % and is unbounded below.
    const EloEstimate e = elo_from_games(GameCounts{2, 0, 1});
    EXPECT_TRUE(std::isinf(e.low) && e.low < 0);
    EXPECT_NEAR(e.elo, -120.411998, 1e-5);
}

}  // namespace
