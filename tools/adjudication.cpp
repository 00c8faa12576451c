// tools/adjudication.cpp
#include "tools/adjudication.h"

#include <cstdlib>
#include <sstream>

int reported_score_cp(const std::string& output) {
    int score = ADJUDICATION_NO_SCORE;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word, kind, value;
        in >> word;
        if (word != "info") continue;
        // "info string" carries free text, which may say anything.
        while (in >> word && word != "score" && word != "string") {
        }
        if (word != "score" || !(in >> kind >> value)) continue;
        char* end = nullptr;
        const long x = std::strtol(value.c_str(), &end, 10);
        if (end == value.c_str() || *end != '\0') continue;
        if (kind == "cp")
            score = static_cast<int>(x < -ADJUDICATION_MATE_CP  ? -ADJUDICATION_MATE_CP
                                     : x > ADJUDICATION_MATE_CP ? ADJUDICATION_MATE_CP
                                                                : x);
        else if (kind == "mate")
            score = x > 0 ? ADJUDICATION_MATE_CP : -ADJUDICATION_MATE_CP;
    }
    return score;
}

int reported_xboard_score_cp(const std::string& output) {
    int score = ADJUDICATION_NO_SCORE;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word[4];
        if (!(in >> word[0] >> word[1] >> word[2] >> word[3])) continue;
        long value[4] = {};
        bool numbers = true;
        for (int i = 0; i < 4 && numbers; ++i) {
            char* end = nullptr;
            value[i] = std::strtol(word[i].c_str(), &end, 10);
            // The ply may carry a mark (12. or 12&); the others are bare.
            const bool marked = i == 0 && end[0] != '\0' && end[1] == '\0' && (*end == '.' || *end == '&');
            numbers = end != word[i].c_str() && (*end == '\0' || marked) && (word[i][0] != '-' || i == 1);
        }
        if (!numbers) continue;
        const long x = value[1];
        score = static_cast<int>(x < -ADJUDICATION_MATE_CP  ? -ADJUDICATION_MATE_CP
                                 : x > ADJUDICATION_MATE_CP ? ADJUDICATION_MATE_CP
                                                            : x);
    }
    return score;
}

const char* adjudication_after_move(AdjudicationStreaks& s, const AdjudicationRules& rules, int mover,
                                    int score_cp, int plies_played, const char** reason) {
    // 1. The runs of the engine that moved; the score turned to White's side.
    const bool scored = score_cp != ADJUDICATION_NO_SCORE;
    const int white_view = mover == 0 ? score_cp : -score_cp;
    s.white_ahead[mover] = scored && white_view >= rules.resign_cp ? s.white_ahead[mover] + 1 : 0;
    s.black_ahead[mover] = scored && -white_view >= rules.resign_cp ? s.black_ahead[mover] + 1 : 0;
    s.level[mover] = scored && std::abs(score_cp) <= rules.draw_cp ? s.level[mover] + 1 : 0;

    // 2. A rule decides when it is on and both engines' runs are long enough.
    auto both = [](const std::array<int, 2>& run, int moves) {
        return moves > 0 && run[0] >= moves && run[1] >= moves;
    };
    if (both(s.white_ahead, rules.resign_moves)) {
        *reason = "adjudged_resign";
        return "1-0";
    }
    if (both(s.black_ahead, rules.resign_moves)) {
        *reason = "adjudged_resign";
        return "0-1";
    }
    if (both(s.level, rules.draw_moves) && plies_played >= 2 * rules.draw_from_move) {
        *reason = "adjudged_draw";
        return "1/2-1/2";
    }
    return nullptr;
}
