// Polyglot book keys: the positions and keys published with the book format.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/test_position.h"

namespace {

struct PublishedKey {
    const char* fen;
    bool from_start;    // the moves are played from the starting position, else from the row above
    const char* moves;  // coordinate moves, blank-separated, that lead to the position
    std::uint64_t key;
};

// The test positions published with Polyglot's book format, with their keys.
// clang-format off
constexpr PublishedKey PUBLISHED_KEYS[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",      true,  "",                         0x463b96181691fc9cu},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",   false, "e2e4",                     0x823c9b50fd114196u},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", false, "d7d5",                     0x0756b94461c50fb0u},
    {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2",   false, "e4e5",                     0x662fafb965db29d4u},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", false, "f7f5",                     0x22a48b5a8e47ff78u},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3",    false, "e1e2",                     0x652a607ca3f242c1u},
    {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4",     false, "e8f7",                     0x00fdd303c946bdd9u},
    {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", true,  "a2a4 b7b5 h2h4 b5b4 c2c4", 0x3c8123ea7b067637u},
    {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4",  false, "b4c3 a1a3",                0x5c3f9b829b279560u},
};
// clang-format on

std::string hex(std::uint64_t key) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, key);
    return text;
}

TEST(PolyglotKey, PublishedPositionsFromTheirFen) {
    for (const PublishedKey& row : PUBLISHED_KEYS) {
        ASSERT_EQ(setup_fen(row.fen), "") << row.fen;
        EXPECT_EQ(hex(polyglot_key()), hex(row.key)) << row.fen;
    }
}

// The same positions reached by play: the castling rights lost with the king's
// and the rook's steps and the en-passant squares come from make_move.
TEST(PolyglotKey, PublishedPositionsReachedByMoves) {
    for (const PublishedKey& row : PUBLISHED_KEYS) {
        if (row.from_start) new_game();
        char moves[64];
        std::snprintf(moves, sizeof moves, "%s", row.moves);
        for (char* move = std::strtok(moves, " "); move; move = std::strtok(nullptr, " "))
            ASSERT_EQ(parse_move(move), 1) << move;
        EXPECT_EQ(hex(polyglot_key()), hex(row.key)) << row.fen;
        EXPECT_EQ(position_fault_text(), "");
    }
}

}  // namespace
