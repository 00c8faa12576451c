// The transposition table and the move-ordering tables: probe and store, picking
// moves, history ageing, killers.
#include <vector>

#include "tests/support/search_fixture.h"

namespace {

ShortMove short_move(int from, int to) {
    ShortMove m{};
    m.from = from;
    m.to = to;
    return m;
}

const HashEntry& slot_of(std::uint64_t key) { return hash_table[key & (hash_entries - 1)]; }

class HashTable : public SearchTest {};

TEST_F(HashTable, AMissSaysNothingAndCountsAProbe) {
    hash_probes = hash_hits = 0;
    hash_move = short_move(E2, E4);
    std::int32_t bound = 0;
    probe_hash(bound, -100, 100, 2);
    EXPECT_EQ(bound, BOUND_NONE);
    EXPECT_EQ(hash_move.from, 0);
    EXPECT_EQ(hash_move.to, 0);
    EXPECT_EQ(hash_probes, 1);
    EXPECT_EQ(hash_hits, 0);
}

TEST_F(HashTable, AShallowEntryStillGivesItsMove) {
    store_hash(50, 0, 100, 6, short_move(G1, F3));  // exact
    hash_probes = hash_hits = 0;
    std::int32_t bound = 0;
    probe_hash(bound, 0, 100, 8);
    EXPECT_EQ(bound, BOUND_NONE);
    EXPECT_EQ(hash_move.from, G1);
    EXPECT_EQ(hash_move.to, F3);
    EXPECT_EQ(hash_hits, 0);
    for (const int depth : {6, 2, -4}) {
        hash_move = ShortMove{};
        EXPECT_EQ(probe_hash(bound, 0, 100, depth), 50);
        EXPECT_EQ(bound, BOUND_EXACT);
        EXPECT_EQ(hash_move.to, F3);
    }
    EXPECT_EQ(hash_probes, 4);
    EXPECT_EQ(hash_hits, 3);
}

TEST_F(HashTable, BoundsByWindow) {
    struct Case {
        std::int32_t score, bound;
    };
    for (const Case c : {Case{-20, BOUND_UPPER}, Case{-10, BOUND_UPPER}, Case{0, BOUND_EXACT},
                         Case{10, BOUND_LOWER}, Case{300, BOUND_LOWER}}) {
        clear_hash_tables();
        store_hash(c.score, -10, 10, 4, short_move(E2, E4));
        std::int32_t bound = 0;
        EXPECT_EQ(probe_hash(bound, -10, 10, 4), c.score);
        EXPECT_EQ(bound, c.bound) << c.score;
    }
}

TEST_F(HashTable, OneSlotPerKeyAndDeeperResultsWin) {
    const std::uint64_t a = pos.hash_key, b = a ^ (std::uint64_t{1} << 40);  // same low 20 bits
    store_hash(1, -5, 5, 4, short_move(A2, A3));
    pos.hash_key = b;
    store_hash(2, -5, 5, 4, short_move(B2, B3));  // equal depth: replaces the other position
    EXPECT_EQ(slot_of(b).key, b);
    pos.hash_key = a;
    store_hash(3, -5, 5, 2, short_move(C2, C3));  // shallower: dropped
    EXPECT_EQ(slot_of(a).key, b);
    EXPECT_EQ(slot_of(a).best_move.from, B2);
    std::int32_t bound = 0;
    probe_hash(bound, -5, 5, 0);
    EXPECT_EQ(bound, BOUND_NONE);  // the slot holds b
    EXPECT_EQ(hash_move.from, 0);
}

TEST_F(HashTable, ExactMatesAreStoredAsDistanceFromTheNode) {
    pos.ply = 5;
    const std::int32_t win = SCORE_MATE - 9;  // mates at ply 9, seen from ply 5
    store_hash(win, 0, SCORE_INFINITE, 4, short_move(D1, H5));
    EXPECT_EQ(slot_of(pos.hash_key).score, win + 5);
    pos.ply = 7;
    std::int32_t bound = 0;
    EXPECT_EQ(probe_hash(bound, 0, SCORE_INFINITE, 4), win - 2);
    EXPECT_EQ(bound, BOUND_EXACT);

    clear_hash_tables();
    pos.ply = 5;
    const std::int32_t loss = 9 - SCORE_MATE;
    store_hash(loss, -SCORE_INFINITE, 0, 4, short_move(D1, H5));
    EXPECT_EQ(slot_of(pos.hash_key).score, loss - 5);
    pos.ply = 7;
    EXPECT_EQ(probe_hash(bound, -SCORE_INFINITE, 0, 4), loss + 2);
    // Below the mate range nothing is adjusted.
    store_hash(31900, 0, SCORE_INFINITE, 4, short_move(D1, H5));
    EXPECT_EQ(slot_of(pos.hash_key).score, 31900);
}

TEST_F(HashTable, MateBoundsAreClampedNotAdjusted) {
    pos.ply = 5;
    store_hash(9 - SCORE_MATE, -100, 100, 4, short_move(E1, E2));  // fails low
    EXPECT_EQ(slot_of(pos.hash_key).score, -31744);
    EXPECT_EQ(slot_of(pos.hash_key).bound, BOUND_UPPER);
    pos.ply = 9;
    std::int32_t bound = 0;
    EXPECT_EQ(probe_hash(bound, -100, 100, 4), -31744);
    store_hash(SCORE_MATE - 9, -100, 100, 4, short_move(E1, E2));  // fails high
    EXPECT_EQ(slot_of(pos.hash_key).score, 31744);
    EXPECT_EQ(slot_of(pos.hash_key).bound, BOUND_LOWER);
    EXPECT_EQ(probe_hash(bound, -100, 100, 4), 31744);
}

TEST_F(HashTable, NegativeDepthsNeverFillAnEmptySlot) {
    store_hash(10, -50, 50, -2, short_move(E2, E4));
    EXPECT_EQ(slot_of(pos.hash_key).bound, 0);
    std::int32_t bound = 0;
    probe_hash(bound, -50, 50, -2);
    EXPECT_EQ(bound, BOUND_NONE);
    store_hash(10, -50, 50, 0, short_move(E2, E4));  // depth 0 may
    probe_hash(bound, -50, 50, -2);
    EXPECT_EQ(bound, BOUND_EXACT);
}

TEST_F(HashTable, ClearingForgetsEverything) {
    store_hash(10, -50, 50, 8, short_move(E2, E4));
    clear_hash_tables();
    std::int32_t bound = 0;
    probe_hash(bound, -50, 50, 0);
    EXPECT_EQ(bound, BOUND_NONE);
    EXPECT_EQ(hash_move.from, 0);
}

TEST_F(HashTable, SizesArePowersOfTwoThatFit) {
    struct Case {
        std::int32_t mib;
        std::uint64_t entries;
    };
    // 32-byte slots: 1 MiB holds 2^15 of them; sizes outside 1..32768 MiB are clamped.
    for (const Case c : {Case{1, 1u << 15}, Case{0, 1u << 15}, Case{-7, 1u << 15}, Case{3, 1u << 16},
                         Case{36, 1u << 20}, Case{63, 1u << 20}, Case{64, 1u << 21}, Case{32, 1u << 20}}) {
        EXPECT_TRUE(set_hash_size_mib(c.mib)) << c.mib;
        EXPECT_EQ(hash_entries, c.entries) << c.mib;
    }
    EXPECT_EQ(hash_entries, HASH_DEFAULT_ENTRIES);
}

TEST_F(HashTable, AResizedTableStartsEmptyAndUsesItsWholeSize) {
    // Two keys that share their low 20 bits but not bit 20: one slot in the
    // default table, two in a 64 MiB one.
    const std::uint64_t a = pos.hash_key & ~(std::uint64_t{1} << 20), b = a | (std::uint64_t{1} << 20);
    pos.hash_key = a;
    store_hash(1, -5, 5, 4, short_move(A2, A3));
    ASSERT_TRUE(set_hash_size_mib(64));
    std::int32_t bound = 0;
    probe_hash(bound, -5, 5, 0);
    EXPECT_EQ(bound, BOUND_NONE);
    store_hash(1, -5, 5, 4, short_move(A2, A3));
    pos.hash_key = b;
    store_hash(2, -5, 5, 4, short_move(B2, B3));
    pos.hash_key = a;
    EXPECT_EQ(probe_hash(bound, -5, 5, 4), 1);
    // The same size again keeps the table and what it holds.
    ASSERT_TRUE(set_hash_size_mib(64));
    EXPECT_EQ(probe_hash(bound, -5, 5, 4), 1);
    ASSERT_TRUE(set_hash_size_mib(HASH_DEFAULT_MIB));
    EXPECT_EQ(hash_entries, HASH_DEFAULT_ENTRIES);
}

class MoveOrdering : public SearchTest {
   protected:
    // A list of the given scores at ply 0.
    void make_list(std::initializer_list<std::int32_t> scores) {
        pos.ply = 0;
        ply_start[0] = 0;
        int i = 0;
        for (const std::int32_t score : scores) {
            move_stack[i] = Move{};
            move_stack[i].from = 21 + i;
            move_stack[i].score = score;
            ++i;
        }
        ply_start[1] = i;
    }
};

TEST_F(MoveOrdering, PicksTheHighestAndTheEarliestOfEquals) {
    make_list({5, 7, 7, -31999, 7});
    for (const int expected : {1, 2, 4, 0, 3}) {
        EXPECT_EQ(pick_next_move(), expected);
        EXPECT_EQ(move_stack[expected].score, -32000);
    }
    EXPECT_EQ(pick_next_move(), NO_MOVE);
}

TEST_F(MoveOrdering, RemembersTheScoreOfThePick) {
    make_list({1830000, 1900000, 12});
    EXPECT_EQ(pick_next_move(), 1);
    EXPECT_EQ(current_move_score, 1900000);
    EXPECT_EQ(pick_next_move(), 0);
    EXPECT_EQ(current_move_score, 1830000);
}

TEST_F(MoveOrdering, TriedMovesAreNeverPickedAgain) {
    make_list({-32000, -32000});
    current_move_score = 77;
    EXPECT_EQ(pick_next_move(), NO_MOVE);
    EXPECT_EQ(current_move_score, 77);
    make_list({});
    EXPECT_EQ(pick_next_move(), NO_MOVE);
}

// The picks against a plain scan of a copy of the scores, over many lists: short
// and long, with ties, with scores too large for a compact key and with moves
// already marked tried; a list abandoned half-way and a new one made in its
// place, with the same bounds or others; and the lists of deeper plies picked
// between the picks of a ply, as the search does.
TEST_F(MoveOrdering, PicksAsAPlainScanWould) {
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    const auto random_score = [&]() -> std::int32_t {
        switch (next(8)) {
            case 0: return 0;
            case 1: return 1830000;
            case 2: return -31999;
            case 3: return next(30) == 0 ? -32000 : 7;
            case 4: return next(40) == 0 ? 9000000 + static_cast<std::int32_t>(next(5)) : 1900000;
            default: return static_cast<std::int32_t>(next(2000)) - 100;
        }
    };
    struct Ply {
        std::vector<std::int32_t> scores;  // the reference copy
    };
    std::array<Ply, 3> plies;
    const auto new_list = [&](int ply) {
        static constexpr std::array<int, 12> LENGTHS = {0, 1, 5, 8, 9, 12, 33, 40, 255, 256, 257, 300};
        const int n = next(3) == 0 ? LENGTHS[next(LENGTHS.size())] : static_cast<int>(next(45));
        if (ply == 0) ply_start[0] = 0;
        ply_start[ply + 1] = ply_start[ply] + n;
        plies[ply].scores.clear();
        for (int i = 0; i < n; ++i) {
            const std::int32_t score = random_score();
            move_stack[ply_start[ply] + i] = move_record(21 + i % 78, 21, 0, 0, 0, 0, score);
            plies[ply].scores.push_back(score);
        }
        ++list_serial[ply];  // a new list, as the generators count it
    };
    // One pick at ply against the reference; false once the list is done.
    const auto pick_and_compare = [&](int ply) {
        pos.ply = ply;
        auto& scores = plies[ply].scores;
        int expected = NO_MOVE;
        for (int i = 0; i < static_cast<int>(scores.size()); ++i)
            if (scores[i] > -32000 && (expected == NO_MOVE || scores[i] > scores[expected])) expected = i;
        const int picked = pick_next_move();
        if (expected == NO_MOVE) {
            EXPECT_EQ(picked, NO_MOVE);
            return false;
        }
        EXPECT_EQ(picked, ply_start[ply] + expected);
        EXPECT_EQ(current_move_score, scores[expected]);
        scores[expected] = -32000;
        return picked == ply_start[ply] + expected;
    };
    for (int round = 0; round < 3000 && !HasFailure(); ++round) {
        new_list(0);
        const int picks = next(4) == 0 ? 1000 : static_cast<int>(next(12));
        for (int k = 0; k < picks && pick_and_compare(0); ++k) {
            if (next(2) != 0) continue;
            new_list(1);  // a child's list, picked from in part, and sometimes its child's
            for (int j = static_cast<int>(next(6)); j > 0 && pick_and_compare(1); --j)
                if (next(3) == 0) {
                    new_list(2);
                    for (int i = static_cast<int>(next(4)); i > 0 && pick_and_compare(2); --i) {
                    }
                }
        }
    }
    pos.ply = 0;
}

// A new list in the place of one half picked, with the same bounds, is picked as
// a new list even when its scores look like the old one's: here the record at
// the last pick holds the tried score (a history count can sink that low) and
// the record the old keys would choose next holds the score they were made from.
TEST_F(MoveOrdering, ANewListWithTheSameBoundsIsKeyedAfresh) {
    pos.ply = 0;
    ply_start[0] = 0;
    ply_start[1] = 10;
    const auto fill = [](const std::array<std::int32_t, 10>& scores) {
        for (int i = 0; i < 10; ++i) move_stack[i] = move_record(21 + i, 41, 0, 0, 0, 0, scores[i]);
        ++list_serial[0];
    };
    fill({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(pick_next_move(), 9);
    EXPECT_EQ(pick_next_move(), 8);  // the list is keyed now
    fill({100, 1, 2, 3, 4, 5, 6, 7, -32000, 9});
    EXPECT_EQ(pick_next_move(), 0);
    EXPECT_EQ(current_move_score, 100);
    EXPECT_EQ(pick_next_move(), 9);
}

TEST_F(MoveOrdering, HistoryAgesOnlyAboveTheLimit) {
    clear_move_ordering();
    history_table[WHITE + 1][G1][F3] = HISTORY_AGE_LIMIT - 10;
    history_table[BLACK + 1][G8][F6] = 403;
    update_history(G1, F3, 10, true);  // exactly at the limit: nothing happens
    EXPECT_EQ(history_max, HISTORY_AGE_LIMIT);
    EXPECT_EQ(history_table[BLACK + 1][G8][F6], 403);
    update_history(G1, F3, 3, true);
    EXPECT_EQ(history_table[WHITE + 1][G1][F3], (HISTORY_AGE_LIMIT + 3) / 4);
    EXPECT_EQ(history_max, (HISTORY_AGE_LIMIT + 3) / 4);
    EXPECT_EQ(history_table[BLACK + 1][G8][F6], 100);
}

TEST_F(MoveOrdering, HistoryWithoutAgeingGrowsPastTheLimit) {
    clear_move_ordering();
    pos.side_to_move = BLACK;
    history_table[BLACK + 1][E7][E5] = HISTORY_AGE_LIMIT;
    update_history(E7, E5, 6, false);
    EXPECT_EQ(history_table[BLACK + 1][E7][E5], HISTORY_AGE_LIMIT + 6);
    EXPECT_EQ(history_max, HISTORY_AGE_LIMIT + 6);
    EXPECT_EQ(history_table[WHITE + 1][E7][E5], 0);  // the side to move's plane only
}

TEST_F(MoveOrdering, Killers) {
    clear_move_ordering();
    pos.ply = 3;
    update_killers(G1, F3, 50, 0, 0);
    update_killers(B1, C3, 50, 0, 0);
    EXPECT_EQ(killer_1[3].from, B1);
    EXPECT_EQ(killer_2[3].from, G1);
    update_killers(B1, C3, 60, 0, 0);  // already the first killer: nothing moves
    EXPECT_EQ(killer_2[3].from, G1);
    update_killers(E4, D5, 300, PAWN, 0);   // a capture
    update_killers(E7, E8, 900, 0, QUEEN);  // a queen promotion
    EXPECT_EQ(killer_1[3].from, B1);
    EXPECT_EQ(killer_2[3].from, G1);
    update_killers(E7, E8, 0, 0, KNIGHT);  // an under-promotion is a quiet move
    EXPECT_EQ(killer_1[3].from, E7);
    EXPECT_EQ(killer_2[3].from, B1);
    update_killers(D1, H5, SCORE_MATE - 5, 0, 0);  // a mate: only the mate killer
    EXPECT_EQ(mate_killer[3].from, D1);
    EXPECT_EQ(killer_1[3].from, E7);
    EXPECT_EQ(killer_2[3].from, B1);
    update_killers(F1, C4, MATE_BOUND, 0, 0);  // 31900 is no mate
    EXPECT_EQ(mate_killer[3].from, D1);
    EXPECT_EQ(killer_1[3].from, F1);
    EXPECT_EQ(killer_1[2].from, 0);  // other plies untouched
    clear_move_ordering();
    EXPECT_EQ(killer_1[3].from, 0);
    EXPECT_EQ(mate_killer[3].from, 0);
}

TEST_F(MoveOrdering, PrincipalVariationRows) {
    pos.ply = 3;
    pv[4][0] = short_move(E7, E5);
    pv[4][1] = short_move(G1, F3);
    pv[4][2] = ShortMove{};
    setup_fen("4k3/8/8/8/8/8/8/3QK3 w - -");
    pos.ply = 3;
    Move m{};
    m.from = D1;
    m.to = H5;
    update_pv(m);
    EXPECT_EQ(pv[3][0].from, D1);
    EXPECT_EQ(pv[3][0].piece_type, QUEEN);
    EXPECT_EQ(pv[3][0].capture_flag, 0);
    EXPECT_EQ(pv[3][1].from, E7);
    EXPECT_EQ(pv[3][2].from, G1);
    EXPECT_EQ(pv[3][3].from, 0);
}

}  // namespace
