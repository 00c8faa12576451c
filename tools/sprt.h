// tools/sprt.h: what a match says about two engines, from the first engine's side:
// the Elo difference with its interval, and the sequential probability ratio test
// that stops a match once it has decided between two hypotheses.
//
// Elo here is logistic Elo: a difference d gives the expected score of a game
// s = 1 / (1 + 10^(-d / 400)), so +10 is a score of 51.44 %.
#pragma once
#include <array>
#include <string>

// Game pairs (one opening played with both colours) counted by the first engine's
// points in the pair, in half points: [0] LL, [1] LD, [2] WL or DD, [3] WD, [4] WW.
using PairCounts = std::array<long, 5>;
// Single games counted by the first engine's result: [0] lost, [1] drawn, [2] won.
using GameCounts = std::array<long, 3>;

// The test of H0 "the difference is elo0" against H1 "it is elo1", with alpha the
// chance of accepting H1 when H0 holds and beta that of accepting H0 when H1 holds.
struct SprtTest {
    double elo0 = 0, elo1 = 0;
    double alpha = 0.05, beta = 0.05;
};

enum SprtVerdict { SPRT_OPEN, SPRT_H0, SPRT_H1 };

// The expected score of a game at a logistic Elo difference, and back.
double score_of_elo(double elo);
double elo_of_score(double score);  // -inf at 0, +inf at 1

// The log-likelihood ratio of H1 against H0 after the pairs, in the generalized
// SPRT's normal approximation over the pair scores x (0, 1/4, 1/2, 3/4, 1):
//   LLR = N (s1 - s0) (2 m - s0 - s1) / (2 v)
// with N the pairs, m and v the mean and the variance of x, s0 and s1 the scores
// of elo0 and elo1. While every pair has scored alike (v = 0), nothing is known
// of the spread and the ratio is 0.
double sprt_llr(const PairCounts& pairs, const SprtTest& test);
// The bounds: H0 is accepted at or below log(beta / (1 - alpha)), H1 at or above
// log((1 - beta) / alpha).
double sprt_lower_bound(const SprtTest& test);
double sprt_upper_bound(const SprtTest& test);
SprtVerdict sprt_verdict(double llr, const SprtTest& test);

// An Elo difference and its 95 % interval, from the mean score m and its
// standard error e: the differences of m, m - 1.96 e and m + 1.96 e.
struct EloEstimate {
    double elo = 0, low = 0, high = 0;
    long samples = 0;  // pairs or games; 0: nothing to estimate from
};
// From pairs: the variance of the pair scores carries how alike the two games of
// an opening are, so this interval is the honest one for paired games.
EloEstimate elo_from_pairs(const PairCounts& pairs);
EloEstimate elo_from_games(const GameCounts& games);

// The lines the referee prints, without their newlines:
//   elo first +12.3 +- 20.5, 95 % interval -8.2 to +32.9, from 50 pairs
//   pairs LL 3 LD 10 WL+DD 20 WD 12 WW 5 of 50
//   sprt H1 accepted: llr 2.97, bounds -2.94 2.94, elo0 0 elo1 10 alpha 0.05 beta 0.05
// The estimate names its samples: "pairs" or "games".
std::string elo_line(const EloEstimate& estimate, const char* samples);
std::string pairs_line(const PairCounts& pairs);
std::string sprt_line(const PairCounts& pairs, const SprtTest& test);
