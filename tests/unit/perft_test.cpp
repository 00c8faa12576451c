// Perft: the leaf counts of the legal move tree against the known figures, and
// a walk of the same trees that checks every derived field at every node.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/test_position.h"

namespace {

struct PerftLine {
    std::string fen;
    std::vector<std::uint64_t> counts;  // counts[d - 1] for depth d
};

std::vector<PerftLine> epd_lines(const char* name) {
    std::vector<PerftLine> lines;
    std::ifstream file(test_data_path(name));
    for (std::string text; std::getline(file, text);) {
        const std::size_t semicolon = text.find(';');
        if (semicolon == std::string::npos) continue;
        PerftLine line{text.substr(0, semicolon), {}};
        std::istringstream fields(text.substr(semicolon));
        for (std::string field; std::getline(fields, field, ';');) {
            int depth = 0;
            unsigned long long count = 0;
            if (std::sscanf(field.c_str(), "D%d %llu", &depth, &count) == 2 &&
                depth == static_cast<int>(line.counts.size()) + 1)
                line.counts.push_back(count);
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<PerftLine> standard_lines() { return epd_lines("perft.epd"); }

// The sanitizer build is many times slower; it checks shallower trees.
int depth_limit(int release, int sanitize) { return std::getenv("TAVRENA_SANITIZE") ? sanitize : release; }

// Everything make and unmake touch, apart from the history entries above the top.
struct Snapshot {
    std::array<std::int32_t, 120> board, moved_count;
    std::int32_t side, white_king, black_king, ep, fifty, history_count, ply;
    std::int32_t material[2], pieces[2], pawns[2];
    std::uint8_t castled[2];
    std::uint64_t key;
    bool operator==(const Snapshot& o) const {
        return board == o.board && moved_count == o.moved_count && side == o.side && white_king == o.white_king &&
               black_king == o.black_king && ep == o.ep && fifty == o.fifty && history_count == o.history_count &&
               ply == o.ply && material[0] == o.material[0] && material[1] == o.material[1] &&
               pieces[0] == o.pieces[0] && pieces[1] == o.pieces[1] && pawns[0] == o.pawns[0] &&
               pawns[1] == o.pawns[1] && castled[0] == o.castled[0] && castled[1] == o.castled[1] && key == o.key;
    }
};

Snapshot snapshot() {
    return Snapshot{pos.board,
                    pos.moved_count,
                    pos.side_to_move,
                    pos.white_king_square,
                    pos.black_king_square,
                    pos.ep_square,
                    pos.fifty_move_counter,
                    pos.history_count,
                    pos.ply,
                    {pos.white_material, pos.black_material},
                    {pos.white_piece_count, pos.black_piece_count},
                    {pos.white_pawn_count, pos.black_pawn_count},
                    {pos.white_castled, pos.black_castled},
                    pos.hash_key};
}

// A perft walk that stops at the first move after which a derived field is
// wrong, after which the legality test that knows the mover's check disagrees
// with the plain one, or after whose unmake the position differs. Returns the
// legal leaves.
std::uint64_t checked_walk(int depth, std::string& fault) {
    generate_moves();
    const int begin = ply_start[pos.ply], end = ply_start[pos.ply + 1];
    std::uint64_t nodes = 0;
    const Snapshot before = snapshot();
    const int checked = in_check(pos.side_to_move);
    for (int i = begin; i < end && fault.empty(); ++i) {
        char text[16];
        xboard_move_text(move_stack[i], text);
        make_move(i);
        if (pos.hash_key != board_key()) fault = std::string("key after ") + text;
        if (const char* what = position_fault(); what && fault.empty()) fault = std::string(what) + " after " + text;
        if (fault.empty() && last_move_legal(checked) != last_move_legal())
            fault = std::string("legality knowing the check after ") + text;
        if (fault.empty() && last_move_legal()) nodes += depth == 1 ? 1 : checked_walk(depth - 1, fault);
        unmake_move();
        if (fault.empty() && !(snapshot() == before)) fault = std::string("unmake of ") + text;
    }
    return nodes;
}

TEST(Perft, StandardPositions) {
    const std::vector<PerftLine> lines = standard_lines();
    ASSERT_EQ(lines.size(), 6u);
    const int limit = depth_limit(4, 3);
    for (const PerftLine& line : lines) {
        new_game();  // the shared tables, as at program start
        setup_fen(line.fen);
        for (int depth = 1; depth <= limit && depth <= static_cast<int>(line.counts.size()); ++depth) {
            pos.ply = 0;
            EXPECT_EQ(perft(depth), line.counts[depth - 1]) << line.fen << " depth " << depth;
        }
    }
}

TEST(Perft, EveryMoveKeepsThePositionSound) {
    const int limit = depth_limit(3, 2);
    for (const PerftLine& line : standard_lines()) {
        new_game();  // the shared tables, as at program start
        setup_fen(line.fen);
        std::string fault;
        EXPECT_EQ(checked_walk(limit, fault), line.counts[limit - 1]) << line.fen;
        EXPECT_EQ(fault, "") << line.fen;
        EXPECT_EQ(position_fault_text(), "");
    }
}

TEST(Perft, FromTheStartingPositionOfANewGame) {
    new_game();
    std::string fault;
    EXPECT_EQ(checked_walk(depth_limit(4, 3), fault), depth_limit(197281u, 8902u));
    EXPECT_EQ(fault, "");
}

TEST(Perft, HasLegalMoveAgreesWithTheCountAtDepthOne) {
    // Mated, stalemated, a single king move (in check and not), and the standard lines.
    std::vector<std::string> fens = {
        "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",  // mated
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",                                // stalemate
        "k7/8/8/8/8/8/r7/1r5K w - - 0 1",                                // mated by two rooks
        "k7/8/8/8/8/8/1r6/K1r5 w - - 0 1",                               // in check: only Kxb2
        "k7/8/8/8/8/8/2r5/K7 w - - 0 1",                                 // only Kb1
    };
    for (const PerftLine& line : standard_lines()) fens.push_back(line.fen);
    for (const std::string& fen : fens) {
        new_game();
        setup_fen(fen);
        pos.ply = 0;
        const std::uint64_t moves = perft(1);
        const Snapshot before = snapshot();
        EXPECT_EQ(has_legal_move(), moves > 0) << fen;
        EXPECT_TRUE(snapshot() == before) << fen;
    }
}

// Chess960: Stockfish's figures for start positions in both castling forms,
// the castlings where king or rook stays, swaps or lands on the other's square,
// and positions of games with castling open on both wings (tests/data).
TEST(Perft, Chess960Positions) {
    const std::vector<PerftLine> lines = epd_lines("perft960.epd");
    ASSERT_EQ(lines.size(), 26u);
    chess960 = true;
    const int limit = depth_limit(4, 3);
    for (const PerftLine& line : lines) {
        new_game();
        setup_fen(line.fen);
        for (int depth = 1; depth <= limit; ++depth) {
            pos.ply = 0;
            EXPECT_EQ(perft(depth), line.counts[depth - 1]) << line.fen << " depth " << depth;
        }
        std::string fault;
        pos.ply = 0;
        EXPECT_EQ(checked_walk(depth_limit(3, 2), fault), line.counts[depth_limit(3, 2) - 1]) << line.fen;
        EXPECT_EQ(fault, "") << line.fen;
    }
    chess960 = false;
}

}  // namespace
