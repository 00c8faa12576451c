// The evaluation's fingerprint: every position of small legal move trees is
// scored afresh, and the scores are folded into one number. The fast paths of
// the evaluation (the pawn-structure cache, the piece walks) must leave every
// single score as it was, so the fingerprint holds the value the plain code
// gave; a change to the evaluation's rules changes it on purpose, like the
// bench count.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "eval/eval_terms.h"
#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/test_position.h"

namespace {

struct Fingerprint {
    std::uint64_t digest = 14695981039346656037ull;
    int positions = 0;
    void add(std::int32_t score) {
        digest = (digest ^ static_cast<std::uint32_t>(score)) * 1099511628211ull;
        ++positions;
    }
};

// A full evaluation (the cache slot emptied first), then the same position
// again through the cache, which must give the same score.
void score_here(Fingerprint& print) {
    eval_cache[pos.hash_key & (EVAL_CACHE_ENTRIES - 1)] = EvalCacheEntry{};
    const std::int32_t score = evaluate(-32000, 32000);
    print.add(score);
    ASSERT_EQ(evaluate(-32000, 32000), score) << "the cache changed the score";
}

// Calls visit at every position of the legal move tree down to depth plies.
template <typename Visit>
void walk(int depth, Visit visit) {
    visit();
    if (depth == 0 || testing::Test::HasFatalFailure()) return;
    generate_moves();
    const int begin = ply_start[pos.ply], end = ply_start[pos.ply + 1];
    for (int i = begin; i < end; ++i) {
        make_move(i);
        if (last_move_legal()) walk(depth - 1, visit);
        unmake_move();
    }
}

// The pawn terms through the pawn-structure cache against every pawn scored
// from the board alone, in both variants.
void compare_pawn_terms() {
    std::uint64_t white_pawns = 0, black_pawns = 0;
    for (int cell = A1; cell <= H8; ++cell) {
        if (pos.board[cell] == PAWN) white_pawns |= cell_bit(cell);
        if (pos.board[cell] == -PAWN) black_pawns |= cell_bit(cell);
    }
    es.white_nonpawn = pos.white_material - 100 * pos.white_pawn_count;
    es.black_nonpawn = pos.black_material - 100 * pos.black_pawn_count;
    pawn_structure(white_pawns, black_pawns);
    for (const bool endgame : {false, true}) {
        std::int32_t white = 0, black = 0, white_reference = 0, black_reference = 0;
        if (endgame)
            pawn_terms_eg(&white, &black);
        else
            pawn_terms_mg(&white, &black);
        for (int cell = A1; cell <= H8; ++cell) {
            const int code = pos.board[cell];
            if (code != PAWN && code != -PAWN) continue;
            const std::int32_t term = endgame ? pawn_term_eg(cell) : pawn_term_mg(cell);
            (code == PAWN ? white_reference : black_reference) += term;
        }
        ASSERT_EQ(white, white_reference) << (endgame ? "endgame, white" : "middlegame, white");
        ASSERT_EQ(black, black_reference) << (endgame ? "endgame, black" : "middlegame, black");
    }
}

TEST(EvalFingerprint, PerftTrees) {
    new_game();
    const std::vector<std::string> fens = perft_fens();
    ASSERT_EQ(fens.size(), 6u);
    Fingerprint print;
    for (const std::string& fen : fens) {
        ASSERT_EQ(setup_fen(fen), "") << fen;
        walk(3, [&print] { score_here(print); });
    }
    EXPECT_EQ(print.positions, 277955);
    EXPECT_EQ(print.digest, 4764218597728183486ull);
}

// Pawn structures, passed pawns, races and the special endings, where the
// perft trees have few positions.
std::vector<std::string> middlegames_and_endings() {
    return {
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 1",
        "r2q1rk1/1b1nbppp/p2ppn2/1p6/3NPP2/1BN1B3/PPP1Q1PP/2KR3R w - - 0 1",
        "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 0 1",
        "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
        "2qbr1n1/3b1kp1/2pBpn1p/1p2PP2/p2P4/1BP5/P3Q1PP/4RRK1 w - - 0 1",
        "rq2rbk1/6p1/p2p2Pp/1p1Rn3/4PB2/6Q1/PPP1B3/2K3R1 w - - 0 1",
        "8/5pk1/6p1/8/3R4/6P1/5PK1/2r5 w - - 0 1",
        "8/8/4kpp1/3p4/3P2P1/4K3/5P2/8 w - - 0 1",
        "8/2b5/3k4/3p4/3P4/4K3/4B3/8 w - - 0 1",
        "6k1/5ppp/8/8/8/8/3Q1PPP/6K1 w - - 0 1",
        "8/p4k2/1p6/8/8/6P1/5K1P/8 b - - 0 1",
        "8/8/1p4k1/p1p3p1/P1P3P1/1P4K1/8/8 w - - 0 1",
        "k7/Pp1p4/1K2p3/5p1p/6pP/8/8/5B2 w - - 0 1",
        "8/4kb1r/2p3p1/rpPp1pPp/pP1PpP1P/P3P3/2K5/8 w - - 0 1",
        "8/3b4/5k2/2pPnp2/1pP4N/pP1B2P1/P3K3/8 b - - 0 1",
        "8/8/8/3k4/8/8/3PK3/8 w - - 0 1",
        "8/8/8/3k4/8/2K5/8/R7 w - - 0 1",
        "8/8/3k4/8/8/2K5/8/1B1N4 w - - 0 1",
        "8/1r6/3k4/8/8/2KP4/8/4R3 w - - 0 1",
        "8/8/3k4/8/2b5/2K5/3P4/1B6 w - - 0 1",
        "8/8/8/3k4/8/6Q1/1p6/K7 w - - 0 1",
        "8/6k1/3n4/8/2P5/8/6K1/8 w - - 0 1",
        "8/pp3k2/8/8/8/8/PPP2K2/8 w - - 0 1",
        "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
    };
}

// Calls visit at every position of the trees of the perft positions and of the
// middlegames and endings, depth plies deep.
template <typename Visit>
void walk_every_tree(int depth, Visit visit) {
    new_game();
    std::vector<std::string> fens = perft_fens();
    for (const std::string& fen : middlegames_and_endings()) fens.push_back(fen);
    for (const std::string& fen : fens) {
        ASSERT_EQ(setup_fen(fen), "") << fen;
        walk(depth, visit);
    }
}

TEST(EvalFingerprint, MiddlegamesAndEndings) {
    new_game();
    Fingerprint print;
    for (const std::string& fen : middlegames_and_endings()) {
        ASSERT_EQ(setup_fen(fen), "") << fen;
        walk(3, [&print] { score_here(print); });
    }
    EXPECT_EQ(print.positions, 354531);
    EXPECT_EQ(print.digest, 13705633697485375428ull);
}

// What a knight, bishop, rook or queen would reach from every square, worked
// out from the sets of men, against the walk over the board; with the king of
// the colour not to move as the target, in and out of attack mode.
void compare_reach() {
    const int king = pos.side_to_move == WHITE ? pos.black_king_square : pos.white_king_square;
    for (int cell = A1; cell <= H8; ++cell) {
        if (is_border_cell(cell)) continue;
        for (const int kind : {KNIGHT, BISHOP, ROOK, QUEEN})
            for (const bool attack : {false, true}) {
                const Reach fast = piece_reach(cell, kind, attack, king), walked = reach_walk(cell, kind, attack, king);
                ASSERT_TRUE(fast.empty == walked.empty && fast.center == walked.center && fast.hits == walked.hits)
                    << "kind " << kind << " on " << cell << (attack ? ", attack mode" : "") << ": empty "
                    << fast.empty << "/" << walked.empty << ", center " << fast.center << "/" << walked.center
                    << ", hits " << fast.hits << "/" << walked.hits;
            }
    }
}

TEST(EvalFingerprint, ReachFromTheSetsOfMenIsTheBoardWalk) { walk_every_tree(2, compare_reach); }

// The count without the processor's instruction, on sets from empty to full.
TEST(EvalFingerprint, SquaresOfASetCountedWithoutThePopulationCount) {
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    std::vector<std::uint64_t> sets = {0, ~std::uint64_t{0}, std::uint64_t{1} << 63, 1, 0x8000000000000001ull};
    for (int i = 0; i < 2000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        sets.push_back(x);
        sets.push_back(x & (x >> 5) & (x >> 11));  // sparse, like a piece's reach
    }
    for (const std::uint64_t set : sets) {
        int expected = 0;
        for (int bit = 0; bit < 64; ++bit) expected += (set >> bit) & 1;
        ASSERT_EQ(count_squares_plain(set), expected) << std::hex << set;
    }
}

TEST(EvalFingerprint, PawnStructureCacheScoresLikeEachPawn) { walk_every_tree(3, compare_pawn_terms); }

}  // namespace
