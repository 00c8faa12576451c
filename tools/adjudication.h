// tools/adjudication.h: ending a game early when both engines agree on how it
// stands. Each engine's score is the one of its last info line before its
// bestmove, in centipawns from its own side; a mate counts as far beyond any
// margin. The referee calls adjudication_after_move after every engine move.
#pragma once
#include <array>
#include <string>

constexpr int ADJUDICATION_MATE_CP = 100000;        // a reported mate, from the side that mates
constexpr int ADJUDICATION_NO_SCORE = -1000000000;  // a move with no score reported

// Both rules are off while their move counts are 0.
struct AdjudicationRules {
    // A win for a side once each engine has seen that side at least resign_cp
    // ahead over its last resign_moves moves.
    int resign_moves = 0, resign_cp = 0;
    // A draw once at least draw_from_move full moves have been played (the
    // opening's included) and each engine has scored within draw_cp of zero over
    // its last draw_moves moves.
    int draw_from_move = 0, draw_moves = 0, draw_cp = 0;
};

// The run of moves for which each rule has held, per colour of the engine that
// moved ([0] White's engine, [1] Black's). Zero at the start of a game.
struct AdjudicationStreaks {
    std::array<int, 2> white_ahead{}, black_ahead{}, level{};
};

// The score of the last "info ... score cp X" or "score mate X" line in output
// (an engine's lines for one move), from the engine's side; ADJUDICATION_NO_SCORE
// when there is none. A mate in X > 0 is +ADJUDICATION_MATE_CP, a mate against it
// (X <= 0) -ADJUDICATION_MATE_CP.
int reported_score_cp(const std::string& output);

// The same for an xboard engine's thinking lines ("ply score time nodes pv", the
// first four whole numbers; a trailing mark after the ply is allowed): the score
// of the last one, from the engine's side. Its mates are large scores (xboard
// asks for 100000 + N), kept within ADJUDICATION_MATE_CP.
int reported_xboard_score_cp(const std::string& output);

// Counts the move just played by the engine of colour mover (0 White, 1 Black)
// with its score (from its side), plies_played after it from the start position.
// Returns "1-0", "0-1" or "1/2-1/2" when the game is to end, else nullptr; the
// reason is then "adjudged_resign" or "adjudged_draw". A move without a score
// breaks each of its engine's runs.
const char* adjudication_after_move(AdjudicationStreaks& streaks, const AdjudicationRules& rules, int mover,
                                    int score_cp, int plies_played, const char** reason);
