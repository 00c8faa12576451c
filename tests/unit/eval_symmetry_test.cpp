// Colour symmetry of the evaluation: a position and its twin (board turned top
// to bottom, colours, side to move, castling state and move counters swapped)
// score alike from the side to move's view, over every position of small
// perft trees and a set of middlegames and endings.
//
// A handful of rules are deliberately not symmetric. Positions where one of
// them can act are left out of the comparison (known_asymmetry), and each of
// them is tested on its own below, with the exact difference it makes:
//  - Black's bishop has its own square table: h5 -10 where White's h4 has -15.
//  - The endgame queen table is read as printed by both colours and differs
//    between ranks 3 and 6.
//  - A black king on the f-file is sheltered like a king on the king side; a
//    white one there counts as central.
//  - The rook behind a black passed pawn is looked for up to rank 8, behind a
//    white one only down to rank 2.
//  - King and pawn: with the pawn on the seventh and its king on the sixth,
//    Black's rule differs from White's.
//  - The bare-king centre table has 8 on a7 and 4 on a2; the bishop-and-knight
//    corner tables have irregular entries (light a4, a5, b5, b6 against dark
//    a5, a4, b4, b3).
//  - With two queens or three knights or rooks of one colour, which ones the
//    terms record depends on the a1..h8 scan order.
// The black candidate pawn rule (bonus at once from its sixth rank, squares
// checked only up to its sixth) needs no exclusion: the square White checks
// beyond can never be attacked by a pawn.
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "eval/eval_terms.h"
#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/test_position.h"

namespace {

int mirror_cell(int cell) { return 10 * (11 - cell / 10) + cell % 10; }

// Turns the position into its colour-mirrored twin; doing it twice restores it.
// The history stack is left alone: the evaluation does not read it.
void mirror_position() {
    std::array<std::int32_t, 120> board = pos.board, moved = pos.moved_count;
    for (int cell = A1; cell <= H8; ++cell) {
        if (is_border_cell(cell)) continue;
        pos.board[mirror_cell(cell)] = -board[cell];
        pos.moved_count[mirror_cell(cell)] = moved[cell];
    }
    pos.side_to_move = -pos.side_to_move;
    const int white_king = pos.white_king_square;
    pos.white_king_square = mirror_cell(pos.black_king_square);
    pos.black_king_square = mirror_cell(white_king);
    if (pos.ep_square != 0) pos.ep_square = mirror_cell(pos.ep_square);
    std::swap(pos.white_castled, pos.black_castled);
    std::swap(pos.white_material, pos.black_material);
    std::swap(pos.white_piece_count, pos.black_piece_count);
    std::swap(pos.white_pawn_count, pos.black_pawn_count);
    compute_hash_key();
}

// A full evaluation, never answered from the cache (two move orders may reach
// one board with different move counters).
std::int32_t fresh_evaluation() {
    eval_cache[pos.hash_key & (EVAL_CACHE_ENTRIES - 1)] = EvalCacheEntry{};
    return evaluate(-32000, 32000);
}

// Evaluation of the position minus that of its twin; the position is left as found.
std::int32_t mirror_difference() {
    const std::int32_t own = fresh_evaluation();
    mirror_position();
    const std::int32_t twin = fresh_evaluation();
    mirror_position();
    return own - twin;
}

bool endgame_material() {
    const int white_nonpawn = pos.white_material - 100 * pos.white_pawn_count;
    const int black_nonpawn = pos.black_material - 100 * pos.black_pawn_count;
    return white_nonpawn <= 1700 && black_nonpawn <= 1700;
}

int count_of(int piece) {
    int n = 0;
    for (int cell = A1; cell <= H8; ++cell) n += pos.board[cell] == piece;
    return n;
}

// A rook stands on the back rank behind a pawn of side on that rank's file with
// no other rook between them (the square White's walk never reaches).
bool rook_on_unwalked_rank(int side) {
    for (int cell = A1; cell <= H8; ++cell) {
        if (pos.board[cell] != side * PAWN) continue;
        const int relative = side == WHITE ? RANK_OF[cell] : 9 - RANK_OF[cell];
        if (relative < 4) continue;
        const int back = side == WHITE ? 20 + FILE_OF[cell] : 90 + FILE_OF[cell];
        int t = cell - 10 * side;
        while (t != back && pos.board[t] != ROOK && pos.board[t] != -ROOK) t -= 10 * side;
        if (t == back && (pos.board[t] == ROOK || pos.board[t] == -ROOK)) return true;
    }
    return false;
}

// The name of a rule that may make this position and its twin score apart,
// or nullptr. Every test here is true of the twin as well.
const char* known_asymmetry() {
    const bool endgame = endgame_material();
    if (pos.board[H4] == BISHOP || pos.board[H5] == -BISHOP) return "black bishop table";
    if (endgame)
        for (int cell = A1; cell <= H8; ++cell)
            if ((pos.board[cell] == QUEEN || pos.board[cell] == -QUEEN) && (RANK_OF[cell] == 3 || RANK_OF[cell] == 6))
                return "endgame queen table";
    if (!endgame && (FILE_OF[pos.white_king_square] == 6 || FILE_OF[pos.black_king_square] == 6))
        return "king shelter on the f-file";
    if (endgame && (rook_on_unwalked_rank(WHITE) || rook_on_unwalked_rank(BLACK))) return "rook behind a passed pawn";
    const int pawns = pos.white_pawn_count + pos.black_pawn_count;
    const int pieces = pos.white_piece_count + pos.black_piece_count;
    if (pawns == 1 && pieces == 0) {
        const int strong = pos.white_pawn_count == 1 ? WHITE : BLACK;
        for (int cell = A1; cell <= H8; ++cell)
            if (pos.board[cell] == strong * PAWN && (strong == WHITE ? RANK_OF[cell] == 7 : RANK_OF[cell] == 2))
                return "king and pawn on the seventh";
    }
    if (pawns == 0 && (pos.white_piece_count <= 1 || pos.black_piece_count <= 1)) {
        for (const int king : {pos.white_king_square, pos.black_king_square}) {
            if (king == A2 || king == A7) return "king centre table";
            if (king == A4 || king == A5 || king == B3 || king == B4 || king == B5 || king == B6)
                return "bishop and knight corner tables";
        }
    }
    for (const int side : {WHITE, BLACK})
        if (count_of(side * QUEEN) > 1 || count_of(side * KNIGHT) > 2 || count_of(side * ROOK) > 2)
            return "scan order";
    return nullptr;
}

struct Tally {
    int compared = 0, skipped = 0, endgames = 0;
};

void expect_symmetric_here(const std::string& origin, Tally& tally) {
    if (known_asymmetry() != nullptr) {
        ++tally.skipped;
        return;
    }
    ++tally.compared;
    tally.endgames += endgame_material();
    const std::int32_t difference = mirror_difference();
    if (difference != 0) {
        const std::int32_t own = fresh_evaluation();
        ADD_FAILURE() << origin << ": evaluation " << own << ", twin " << own - difference;
    }
    ASSERT_EQ(position_fault_text(), "") << origin;
}

// Every position of the legal move tree down to depth plies: here() checks
// one and says whether to go on.
template <typename Check>
void walk_tree(int depth, const Check& here) {
    if (!here() || depth == 0) return;
    generate_moves();
    const int begin = ply_start[pos.ply], end = ply_start[pos.ply + 1];
    for (int i = begin; i < end; ++i) {
        make_move(i);
        if (last_move_legal()) walk_tree(depth - 1, here);
        unmake_move();
    }
}

void walk(int depth, const std::string& origin, Tally& tally) {
    walk_tree(depth, [&] {
        expect_symmetric_here(origin, tally);
        return !testing::Test::HasFatalFailure();
    });
}

TEST(EvalSymmetry, PerftTreesScoreLikeTheirTwins) {
    new_game();
    const std::vector<std::string> fens = perft_fens();
    ASSERT_GE(fens.size(), 6u);
    Tally tally;
    for (std::size_t i = 0; i < fens.size(); ++i) {
        ASSERT_EQ(setup_fen(fens[i]), "") << fens[i];
        walk(i <= 2 ? 3 : 2, fens[i], tally);
    }
    EXPECT_GT(tally.compared, 100000);
    EXPECT_GT(tally.endgames, 2000);
}

TEST(EvalSymmetry, MiddlegamesAndEndingsScoreLikeTheirTwins) {
    new_game();
    const char* fens[] = {
        // Middlegames: castled and uncastled kings, outposts, open files, attacks.
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 1",
        "r2q1rk1/1b1nbppp/p2ppn2/1p6/3NPP2/1BN1B3/PPP1Q1PP/2KR3R w - - 0 1",
        "r1bq1rk1/pp3ppp/2n2n2/3pp3/3N4/2N1P3/PPPQ1PPP/R3KB1R w KQ - 0 1",
        "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 0 1",
        "r4rk1/1q3ppp/p3pn2/1p1p4/3P4/P1NQPN2/1P3PPP/R4RK1 w - - 0 1",
        "rnbqkbnr/ppp2ppp/8/3pp3/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - 0 1",
        // Endings: general terms, races, the special recognisers and their neighbours.
        "8/5pk1/6p1/8/3R4/6P1/5PK1/2r5 w - - 0 1",
        "8/8/4kpp1/3p4/3P2P1/4K3/5P2/8 w - - 0 1",
        "8/2b5/3k4/3p4/3P4/4K3/4B3/8 w - - 0 1",
        "6k1/5ppp/8/8/8/8/3Q1PPP/6K1 w - - 0 1",
        "8/p4k2/1p6/8/8/6P1/5K1P/8 b - - 0 1",
        "8/8/8/3k4/8/8/3PK3/8 w - - 0 1",
        "8/8/8/3k4/8/2K5/8/R7 w - - 0 1",
        "8/8/3k4/8/8/2K5/8/1B1N4 w - - 0 1",
        "8/1r6/3k4/8/8/2KP4/8/4R3 w - - 0 1",
        "8/8/3k4/8/2b5/2K5/3P4/1B6 w - - 0 1",
        "8/8/8/3k4/8/6Q1/1p6/K7 w - - 0 1",
        "3r4/8/3k4/8/8/3K4/8/3R1B2 w - - 0 1",
        "8/8/3k4/8/8/3K4/3P4/2B5 b - - 0 1",
        "4k3/8/8/2n5/8/8/8/3RK3 w - - 0 1",
        "8/3k4/8/8/1N6/3K4/2q5/8 w - - 0 1",
        "6k1/8/8/8/8/8/8/2BNK3 w - - 0 1",
        "8/pp3k2/8/8/8/8/PPP2K2/8 w - - 0 1",
        "8/6k1/3n4/8/2P5/8/6K1/8 w - - 0 1",
    };
    Tally tally;
    for (const char* fen : fens) {
        ASSERT_EQ(setup_fen(fen), "") << fen;
        walk(2, fen, tally);
    }
    EXPECT_GT(tally.compared, 8000);
}

// Each known asymmetry on a position where it is the only difference.
struct AsymmetryCase {
    const char* fen;
    std::int32_t difference;  // evaluation minus that of the twin
    const char* rule;
};

TEST(EvalSymmetry, KnownAsymmetriesMakeExactlyTheirDifference) {
    new_game();
    const AsymmetryCase cases[] = {
        {"4k3/pppp4/8/8/7B/8/PPPP4/4K3 w - - 0 1", -5, "white bishop on h4: -15, black's on h5: -10"},
        {"4k3/pppp4/8/8/8/3Q4/PPPP4/4K3 w - - 0 1", 4, "endgame queen on d3: +4, on d6: 0"},
        {"rnbq1rk1/ppppbppp/5n2/8/8/5N2/PPPPBPPP/RNBQ1K1R w - - 0 1", -10,
         "white king on f1 has no shelter; black's on f8 has f7, g7, h7: 0 + 6 + 4"},
        {"6kn/7r/8/P7/8/8/8/R5K1 w - - 0 1", -50, "the white rook on a1 is not behind a5; black's on a8 is"},
        {"3k4/3P4/3K4/8/8/8/8/8 w - - 0 1", -540, "king and pawn: black wins the mirrored squares"},
        {"8/k7/8/8/4K3/8/8/3Q4 w - - 0 1", -4, "bare king on a7: 8, on a2: 4"},
        {"8/8/1k6/8/3K4/8/8/3B3N w - - 0 1", -30, "light table b6 60, dark table b3 30"},
    };
    for (const AsymmetryCase& c : cases) {
        ASSERT_EQ(setup_fen(c.fen), "") << c.fen;
        EXPECT_NE(known_asymmetry(), nullptr) << c.fen;
        EXPECT_EQ(mirror_difference(), c.difference) << c.fen << " (" << c.rule << ")";
    }
}

// The network's score of the position against its twin's.
bool network_like_twin(const std::string& origin, int* compared) {
    const std::int32_t own = network_score();
    mirror_position();
    const std::int32_t twin = network_score();
    mirror_position();
    ++*compared;
    if (own != twin) ADD_FAILURE() << origin << ": network " << own << ", twin " << twin;
    return !testing::Test::HasFailure();
}

// The trained network sees the board from the side to move, with one set of
// weights for both views: a position and its twin score exactly alike, with no
// exception. Its scores are also plainly those of chess: the start about even,
// a queen up far ahead, and the evaluation hands it over whole when switched on.
TEST(EvalSymmetry, TheNetworkScoresLikeItsTwins) {
    new_game();
    int compared = 0;
    for (const std::string& fen : perft_fens()) {
        ASSERT_EQ(setup_fen(fen), "") << fen;
        walk_tree(2, [&] { return network_like_twin(fen, &compared); });
    }
    EXPECT_GT(compared, 5000);

    ASSERT_EQ(setup_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), "");
    EXPECT_LT(std::abs(network_score()), 60);
    ASSERT_EQ(setup_fen("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), "");
    EXPECT_LT(network_score(), -500);
    ASSERT_EQ(setup_fen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 1"), "");
    network_on = true;
    const std::int32_t handed = fresh_evaluation();
    network_on = false;
    EXPECT_EQ(handed, network_score());
    EXPECT_NE(fresh_evaluation(), handed);
}

}  // namespace
