// tools/sprt.cpp
#include "tools/sprt.h"

#include <cmath>
#include <cstdio>

namespace {

// The score of each pair cell, as a fraction of the pair's two points.
constexpr std::array<double, 5> PAIR_SCORE = {0.0, 0.25, 0.5, 0.75, 1.0};
constexpr std::array<double, 3> GAME_SCORE = {0.0, 0.5, 1.0};

// 1.96: the normal quantile that leaves 2.5 % on each side.
constexpr double Z_95 = 1.959963984540054;

struct Moments {
    long count = 0;
    double mean = 0, variance = 0;  // of one sample; the variance over count, not count - 1
};

template <std::size_t N>
Moments moments_of(const std::array<long, N>& counts, const std::array<double, N>& scores) {
    Moments m;
    for (const long c : counts) m.count += c;
    if (m.count == 0) return m;
    for (std::size_t i = 0; i < N; ++i) m.mean += static_cast<double>(counts[i]) * scores[i];
    m.mean /= static_cast<double>(m.count);
    for (std::size_t i = 0; i < N; ++i) {
        const double d = scores[i] - m.mean;
        m.variance += static_cast<double>(counts[i]) * d * d;
    }
    m.variance /= static_cast<double>(m.count);
    return m;
}

EloEstimate estimate_of(const Moments& m) {
    EloEstimate e;
    e.samples = m.count;
    if (m.count == 0) return e;
    const double margin = Z_95 * std::sqrt(m.variance / static_cast<double>(m.count));
    e.elo = elo_of_score(m.mean);
    e.low = elo_of_score(std::fmax(0.0, m.mean - margin));
    e.high = elo_of_score(std::fmin(1.0, m.mean + margin));
    return e;
}

}  // namespace

double score_of_elo(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

double elo_of_score(double score) {
    if (score <= 0) return -INFINITY;
    if (score >= 1) return INFINITY;
    return -400.0 * std::log10(1.0 / score - 1.0) + 0.0;  // + 0.0: an even score is +0, not -0
}

double sprt_llr(const PairCounts& pairs, const SprtTest& test) {
    const Moments m = moments_of(pairs, PAIR_SCORE);
    if (m.count == 0 || m.variance <= 0) return 0;
    const double s0 = score_of_elo(test.elo0), s1 = score_of_elo(test.elo1);
    return static_cast<double>(m.count) * (s1 - s0) * (2 * m.mean - s0 - s1) / (2 * m.variance);
}

double sprt_lower_bound(const SprtTest& test) { return std::log(test.beta / (1 - test.alpha)); }
double sprt_upper_bound(const SprtTest& test) { return std::log((1 - test.beta) / test.alpha); }

SprtVerdict sprt_verdict(double llr, const SprtTest& test) {
    if (llr >= sprt_upper_bound(test)) return SPRT_H1;
    if (llr <= sprt_lower_bound(test)) return SPRT_H0;
    return SPRT_OPEN;
}

EloEstimate elo_from_pairs(const PairCounts& pairs) { return estimate_of(moments_of(pairs, PAIR_SCORE)); }
EloEstimate elo_from_games(const GameCounts& games) { return estimate_of(moments_of(games, GAME_SCORE)); }

std::string elo_line(const EloEstimate& e, const char* samples) {
    char text[200];
    if (e.samples == 0) {
        std::snprintf(text, sizeof text, "elo first none, from 0 %s", samples);
    } else {
        // The half width is the interval's mean distance from the estimate: the
        // interval is wider on the side away from an even score.
        const double half =
            e.high == e.low ? 0 : (e.high - e.low) / 2;  // not inf - inf when every game was won
        std::snprintf(text, sizeof text,
                      "elo first %+.1f +- %.1f, 95 %% interval %+.1f to %+.1f, from %ld %s", e.elo, half,
                      e.low, e.high, e.samples, samples);
    }
    return text;
}

std::string pairs_line(const PairCounts& p) {
    char text[160];
    std::snprintf(text, sizeof text, "pairs LL %ld LD %ld WL+DD %ld WD %ld WW %ld of %ld", p[0], p[1], p[2],
                  p[3], p[4], p[0] + p[1] + p[2] + p[3] + p[4]);
    return text;
}

std::string sprt_line(const PairCounts& pairs, const SprtTest& test) {
    const double llr = sprt_llr(pairs, test);
    const SprtVerdict v = sprt_verdict(llr, test);
    const char* verdict = v == SPRT_H1 ? "H1 accepted" : v == SPRT_H0 ? "H0 accepted" : "still open";
    char text[200];
    std::snprintf(text, sizeof text, "sprt %s: llr %.2f, bounds %.2f %.2f, elo0 %g elo1 %g alpha %g beta %g",
                  verdict, llr, sprt_lower_bound(test), sprt_upper_bound(test), test.elo0, test.elo1,
                  test.alpha, test.beta);
    return text;
}
