// The evaluation driver: bare-material draws, the lazy exit, the cache and its
// side check, the special-ending dispatch and the fifty-move scaling.
#include <gtest/gtest.h>

#include "eval/eval_terms.h"
#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/test_position.h"

namespace {

constexpr std::int32_t WIDE = 32000;

struct Counters {
    std::int32_t hits, lazy, full;
};
Counters counters() { return {eval_cache_hits, lazy_exits, full_evaluations}; }

const EvalCacheEntry& cache_slot() { return eval_cache[pos.hash_key & (EVAL_CACHE_ENTRIES - 1)]; }
bool cache_holds_position() {
    const EvalCacheEntry& e = cache_slot();
    return e.key_low == static_cast<std::uint32_t>(pos.hash_key) &&
           e.key_high == static_cast<std::uint32_t>(pos.hash_key >> 32) && e.side == pos.side_to_move;
}

class EvalDriver : public testing::Test {
protected:
    void SetUp() override { new_game(); }
};

TEST_F(EvalDriver, BareMaterialIsADrawWithoutTouchingCountersOrCache) {
    const char* fens[] = {
        "8/8/8/4k3/8/8/8/4K3 w - -",     // bare kings
        "8/8/8/4k3/8/8/8/4KN2 b - -",    // king and knight
        "8/8/8/4k3/8/8/8/3NKN2 w - -",   // two knights
        "8/8/8/4k3/4n3/8/8/4KB2 w - -",  // bishop against knight
        "8/8/2b5/4k3/8/8/8/4K3 w - -",   // black bishop
    };
    for (const char* fen : fens) {
        ASSERT_EQ(setup_fen(fen), "") << fen;
        const Counters before = counters();
        EXPECT_EQ(evaluate(-50, 50), 0) << fen;
        EXPECT_EQ(evaluate(-WIDE, WIDE), 0) << fen;
        const Counters after = counters();
        EXPECT_EQ(after.hits, before.hits) << fen;
        EXPECT_EQ(after.lazy, before.lazy) << fen;
        EXPECT_EQ(after.full, before.full) << fen;
        EXPECT_FALSE(cache_holds_position()) << fen;
    }
}

TEST_F(EvalDriver, StartPositionRunsInFullThenHitsTheCache) {
    const Counters before = counters();
    const std::int32_t first = evaluate(-50, 50);
    EXPECT_EQ(full_evaluations, before.full + 1);
    EXPECT_TRUE(cache_holds_position());
    EXPECT_EQ(cache_slot().score, first);
    EXPECT_EQ(evaluate(-50, 50), first);
    EXPECT_EQ(eval_cache_hits, before.hits + 1);
    EXPECT_EQ(full_evaluations, before.full + 1);
    EXPECT_EQ(lazy_exits, before.lazy);
}

TEST_F(EvalDriver, LazyExitOutsideTheWindow) {
    // White a rook up with nearly all pieces on: the opening margin of 350 applies.
    setup_fen("1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQk -");
    Counters before = counters();
    EXPECT_EQ(evaluate(-50, 50), 520);  // 520 > 50 + 350
    EXPECT_EQ(lazy_exits, before.lazy + 1);
    EXPECT_EQ(full_evaluations, before.full);
    EXPECT_FALSE(cache_holds_position());
    evaluate(-50, 200);  // 520 < 200 + 350: scored in full
    EXPECT_EQ(full_evaluations, before.full + 1);
    EXPECT_EQ(lazy_exits, before.lazy + 1);

    // The same from black's side: -520 below alpha - 350.
    setup_fen("1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQk -");
    before = counters();
    EXPECT_EQ(evaluate(-50, 50), -520);
    EXPECT_EQ(lazy_exits, before.lazy + 1);

    // Fewer pieces (black below 2170 of non-pawn material): the margin is 520.
    setup_fen("4k3/pppppppp/8/8/8/8/PPPPPPPP/R2QK2R w KQ -");
    ASSERT_EQ(pos.white_material - pos.black_material, 2030);
    before = counters();
    EXPECT_EQ(evaluate(-50, 1509), 2030);  // 2030 > 1509 + 520
    EXPECT_EQ(lazy_exits, before.lazy + 1);
    evaluate(-50, 1510);
    EXPECT_EQ(full_evaluations, before.full + 1);
}

TEST_F(EvalDriver, CacheEntryMustMatchKeyAndSide) {
    setup_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
    const std::uint64_t key = pos.hash_key;
    evaluate(-WIDE, WIDE);
    EvalCacheEntry& slot = eval_cache[key & (EVAL_CACHE_ENTRIES - 1)];
    ASSERT_EQ(slot.side, WHITE);

    // A planted score is returned as it stands.
    slot.score = 1234;
    Counters before = counters();
    EXPECT_EQ(evaluate(-WIDE, WIDE), 1234);
    EXPECT_EQ(eval_cache_hits, before.hits + 1);

    // The same key words with the other side to move: a miss, then overwritten.
    pos.side_to_move = BLACK;
    before = counters();
    evaluate(-WIDE, WIDE);
    EXPECT_EQ(full_evaluations, before.full + 1);
    EXPECT_EQ(eval_cache_hits, before.hits);
    EXPECT_EQ(slot.side, BLACK);
    EXPECT_NE(slot.score, 1234);
    pos.side_to_move = WHITE;

    // A slot holding the empty score never matches.
    slot = {static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32), EVAL_EMPTY, WHITE};
    before = counters();
    EXPECT_NE(evaluate(-WIDE, WIDE), EVAL_EMPTY);
    EXPECT_EQ(full_evaluations, before.full + 1);
}

TEST_F(EvalDriver, SpecialEndingsSkipTheCountersAndOnlyKingPawnSkipsTheCache) {
    struct Case {
        const char* fen;
        bool cached;
    };
    const Case cases[] = {
        {"k7/8/8/8/4K3/8/8/3Q4 w - -", true},          // lone king
        {"k7/8/2K5/8/8/8/8/2B3N1 w - -", true},        // bishop and knight
        {"k7/8/2K5/8/8/8/8/2R1b3 w - -", true},        // rook against bishop
        {"8/8/8/8/8/3k4/2p5/K6Q w - -", true},         // queen against pawn
        {"8/8/1k6/8/8/2K5/P7/1B6 w - -", true},        // bishop and pawn
        {"8/1b6/1k6/8/8/2K5/P7/1B6 w - -", true},      // bishop and pawn against bishop
        {"8/1r6/1k6/8/8/2K5/P7/7R w - -"  , true},      // rook and pawn against rook
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 90 1", false},   // king and pawn
    };
    for (const Case& c : cases) {
        ASSERT_EQ(setup_fen(c.fen), "") << c.fen;
        const Counters before = counters();
        const std::int32_t score = evaluate(-WIDE, WIDE);
        const Counters after = counters();
        EXPECT_EQ(after.full, before.full) << c.fen;
        EXPECT_EQ(after.hits, before.hits) << c.fen;
        EXPECT_EQ(after.lazy, before.lazy) << c.fen;
        EXPECT_EQ(cache_holds_position(), c.cached) << c.fen;
        if (c.cached) {
            EXPECT_EQ(cache_slot().score, score) << c.fen;
        }
    }
}

TEST_F(EvalDriver, LookalikeMaterialIsNotTheRookEnding) {
    // 620 against 520 is a knight and three pawns against a rook here.
    ASSERT_EQ(setup_fen("8/1r6/1k6/8/8/2K5/PPP5/1N6 w - -"), "");
    const std::int32_t before = full_evaluations;
    evaluate(-WIDE, WIDE);
    EXPECT_EQ(full_evaluations, before + 1);
}

TEST_F(EvalDriver, FiftyMoveScaling) {
    // The same position with different half-move clocks (the cache is cleared by each setup).
    const std::string fen = "4k3/pppp4/8/8/8/8/PPPPP3/4K3 w - - ";
    setup_fen(fen + "70 1");
    const std::int32_t full = evaluate(-WIDE, WIDE);
    ASSERT_NE(full, 0);
    const struct {
        int fifty;
        std::int32_t expected;
    } cases[] = {
        {80, full}, {81, full}, {90, full * 11 / 20}, {99, full * 2 / 20}, {100, full},
    };
    for (const auto& c : cases) {
        setup_fen(fen + std::to_string(c.fifty) + " 1");
        EXPECT_EQ(evaluate(-WIDE, WIDE), c.expected) << c.fifty;
    }
    // Special endings are never scaled.
    setup_fen("k7/8/8/8/4K3/8/8/3Q4 w - - 90 1");
    EXPECT_EQ(evaluate(-WIDE, WIDE), 1242);
}

TEST_F(EvalDriver, PieceListsAndPawnFiles) {
    setup_fen("r3k2r/pp3ppp/8/3p4/2P5/8/PP3PPP/R3K2R w KQkq -");
    evaluate(-WIDE, WIDE);
    // The lists hold the pieces and the king; the pawns are the pawn structure's.
    EXPECT_EQ(es.white_pieces.count, 3);
    EXPECT_EQ(es.black_pieces.count, 3);
    EXPECT_EQ(es.white_pieces.cells[0], A1);
    EXPECT_EQ(es.white_pieces.cells[1], E1);
    EXPECT_EQ(es.white_pieces.cells[2], H1);
    EXPECT_EQ(es.black_pieces.cells[0], A8);
    EXPECT_EQ(es.black_pieces.cells[2], H8);
    const std::array<std::int8_t, 10> white_rear = {8, 2, 2, 4, 8, 8, 2, 2, 2, 8};
    const std::array<std::int8_t, 10> black_rear = {1, 7, 7, 1, 5, 1, 7, 7, 7, 1};
    EXPECT_EQ(es.white_rear_pawn, white_rear);
    EXPECT_EQ(es.black_rear_pawn, black_rear);
    EXPECT_EQ(es.white_queen_square, 0);
    EXPECT_TRUE(es.endgame_phase);  // 1040 of non-pawn material each
}

}  // namespace
