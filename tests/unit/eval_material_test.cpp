// The driver's own terms (material imbalance, bishop pair, pawn-count
// adjustments, trade-down, winning chances, the race, the drawish divisions of
// the balance), isolated by subtracting what the per-piece term functions give.
#include <gtest/gtest.h>

#include "eval/eval_terms.h"
#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/test_position.h"

namespace {

// The sum of every term function the driver calls for the position, white's
// minus black's, computed again after a full evaluation. Positions here have no
// queen in the middlegame, so no king attack runs.
std::int32_t term_functions_sum(bool endgame) {
    reset_piece_tallies();
    std::int32_t white = 0, black = 0;
    if (!endgame) {
        if (es.white_nonpawn >= 2170 || es.black_nonpawn >= 2170) {
            white += development_term(WHITE);
            black += development_term(BLACK);
        }
        white += king_shelter_term(WHITE);
        black += king_shelter_term(BLACK);
    }
    const auto pieces = [endgame](std::uint64_t men, int side) {
        std::int32_t sum = 0;
        for (; men != 0; men &= men - 1) {
            const int cell = lowest_cell(men);
            switch (pos.board[cell] * side) {
                case PAWN: sum += endgame ? pawn_term_eg(cell) : pawn_term_mg(cell); break;
                case KNIGHT: sum += endgame ? knight_term_eg(cell, side) : knight_term_mg(cell, side); break;
                case BISHOP: sum += endgame ? bishop_term_eg(cell, side) : bishop_term_mg(cell, side); break;
                case ROOK: sum += endgame ? rook_term_eg(cell, side) : rook_term_mg(cell, side); break;
                case QUEEN: sum += endgame ? queen_term_eg(cell, side) : queen_term_mg(cell, side); break;
                case KING: sum += endgame ? king_term_eg(cell, side) : king_term_mg(cell, side); break;
                default: break;
            }
        }
        return sum;
    };
    white += pieces(pos.white_men, WHITE);
    black += pieces(pos.black_men, BLACK);
    if (!endgame || pos.white_pawn_count > 3 || pos.black_pawn_count > 3) {
        white += knight_outpost_term(es.white_knight_1, WHITE) + knight_outpost_term(es.white_knight_2, WHITE);
        black += knight_outpost_term(es.black_knight_1, BLACK) + knight_outpost_term(es.black_knight_2, BLACK);
    }
    if (!endgame) {
        white += rook_pair_term(WHITE);
        black += rook_pair_term(BLACK);
    }
    return white - black;
}

struct DriverCase {
    const char* fen;
    std::int32_t driver_part;  // the balance (after any division) plus the driver's terms, white's view
    const char* why;
};

TEST(EvalMaterial, DriverTermsOnTopOfThePieceTerms) {
    new_game();
    const DriverCase cases[] = {
        // Endgames.
        {"4k3/4b3/8/8/8/8/4PPP1/4KB2 w - - 0 1", 150 + 114 + 150,
         "opposite bishops halve 300; pawns 30, trade -16, chances +100 / -50, no pawns -100"},
        {"4k3/3b4/8/8/8/8/4PPP1/4KB2 w - - 0 1", 300 + 114 + 150, "bishops of one colour: the balance stays"},
        {"3rk3/8/8/8/8/8/8/R3KB2 w - - 0 1", 82 + 86 - 60,
         "rook and bishop against rook: 330 / 4; imbalance 50, rooks +60 each, no pawns, trade -24"},
        {"4k3/pppp4/8/8/8/8/PPPPP3/4K3 w - - 0 1", 100 + 240 - 140, "pawn ending: the extra pawn +90"},
        {"4k3/pp6/8/8/8/8/PP6/2B1KB2 w - - 0 1", 660 + 234 - 120, "bishop pair +80 against pawns alone"},
        {"4k3/pppp4/8/8/8/8/PPPP4/3QK1N1 w - - 0 1", 1310 + 198 - 140,
         "queen +30 and knight with four pawns -6, imbalance 50, trade -16"},
        {"7k/8/7p/P7/8/8/8/4K3 w - - 0 1", 0 + 420, "the unstoppable pawn: 600 - 60 * 3"},
        {"7k/8/7p/P7/8/8/8/4K3 b - - 0 1", 0 + 360, "the same with black to move: 600 - 60 * 4"},
        // Middlegame, no queens.
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", 1300 + 74 + 88,
         "imbalance 160, bishop pair 40, eight pawns: rooks -36 and knights +18 each, pairs -10 / -16, "
         "trade -64"},
    };
    for (const DriverCase& c : cases) {
        ASSERT_EQ(setup_fen(c.fen), "") << c.fen;
        const std::int32_t before = full_evaluations;
        const std::int32_t score = evaluate(-32000, 32000);
        ASSERT_EQ(full_evaluations, before + 1) << c.fen;
        const std::int32_t white_view = pos.side_to_move == WHITE ? score : -score;
        EXPECT_EQ(white_view - term_functions_sum(es.endgame_phase), c.driver_part) << c.fen << " (" << c.why << ")";
    }
}

}  // namespace
