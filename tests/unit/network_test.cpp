// The network's accumulators, kept move by move, against the sums from scratch;
// every instruction set against the plain code; and the network files the
// loader must refuse, each leaving the network in use as it was.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval/network_kernels.h"
#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/network_file.h"
#include "tests/support/test_position.h"

namespace {

// The search's null move, as search.cpp makes it: an entry with no move, the
// side and the key turned, the en-passant square gone.
struct NullUndo {
    std::uint64_t key;
    std::int32_t fifty, side, ep_square, history_count;
};
NullUndo make_null() {
    const NullUndo undo = {pos.hash_key, pos.fifty_move_counter, pos.side_to_move, pos.ep_square, pos.history_count};
    HistoryEntry& entry = pos.history[pos.history_count];
    entry = HistoryEntry{};
    entry.key = pos.hash_key;
    entry.fifty = pos.fifty_move_counter;
    entry.prev_ep_square = static_cast<std::int8_t>(pos.ep_square);
    if (pos.ep_square != 0) pos.hash_key ^= ep_key[pos.ep_square];
    pos.side_to_move = -pos.side_to_move;
    pos.hash_key ^= side_key;
    pos.ep_square = 0;
    ++pos.history_count;
    return undo;
}
void undo_null(const NullUndo& undo) {
    pos.hash_key = undo.key;
    pos.fifty_move_counter = undo.fifty;
    pos.side_to_move = undo.side;
    pos.ep_square = undo.ep_square;
    pos.history_count = undo.history_count;
}

struct Walk {
    int checked = 0, visited = 0;
    int every = 1;        // check one node in every: the others leave their accumulators stale
    std::string origin;
    std::vector<std::int32_t>* scores;  // the scores in walk order, to hold one instruction set against another
};

// Every legal line depth plies deep, with a null move at the nodes where the
// side to move is not in check every seventh visit.
void walk(int depth, Walk& w) {
    if (++w.visited % w.every == 0) {
        const char* fault = network_accumulator_fault();
        ASSERT_EQ(fault, nullptr) << w.origin << " after " << pos.history_count << " entries: " << fault;
        const std::int32_t score = network_score();
        ASSERT_EQ(score, network_score_from_scratch()) << w.origin;
        w.scores->push_back(score);
        ++w.checked;
    }
    if (depth == 0) return;
    if (w.visited % 7 == 0 && !in_check(pos.side_to_move)) {
        const NullUndo undo = make_null();
        walk(depth - 1, w);
        undo_null(undo);
    }
    generate_moves();
    const int begin = ply_start[pos.ply], end = ply_start[pos.ply + 1];
    for (int i = begin; i < end && !testing::Test::HasFatalFailure(); ++i) {
        make_move(i);
        if (last_move_legal()) walk(depth - 1, w);
        unmake_move();
    }
}

// Standard positions and Chess960 ones with every kind of castling.
struct TreeRoot {
    std::string fen;
    bool chess960;
};
std::vector<TreeRoot> tree_roots() {
    std::vector<TreeRoot> roots;
    for (const std::string& fen : perft_fens()) roots.push_back({fen, false});
    for (const char* fen : {"rkr5/8/8/8/8/8/8/RK5R w AHc - 0 1", "1r2k3/8/8/8/8/8/8/rR1K4 w B - 0 1",
                            "2r1k2r/8/8/8/8/8/8/R3KR2 w KQk - 0 1", "5k2/8/8/8/8/b7/8/RK5R w HA - 0 1"})
        roots.push_back({fen, true});
    return roots;
}

// Walks every root on every instruction set the processor has, checking every
// node or one in every (so that updates run over several moves at once, and
// over null moves), and holds each set's scores against the plain code's.
void walk_every_tree(int depth) {
    for (const int every : {1, 3}) {
        std::vector<std::int32_t> plain_scores;
        for (int simd = 0; simd < SIMD_COUNT; ++simd) {
            if (!network_simd_available(simd)) continue;
            network_use_simd(simd);
            std::vector<std::int32_t> scores;
            Walk w{0, 0, every, "", &scores};
            for (const TreeRoot& root : tree_roots()) {
                chess960 = root.chess960;
                ASSERT_EQ(setup_fen(root.fen), "") << root.fen;
                w.origin = root.fen + " (" + network_simd_name(simd) + ")";
                walk(depth, w);
                if (testing::Test::HasFatalFailure()) break;
            }
            chess960 = false;
            EXPECT_GT(w.checked, 1000);
            if (simd == SIMD_PLAIN)
                plain_scores = scores;
            else
                EXPECT_EQ(scores, plain_scores) << network_simd_name(simd) << " scores differ from the plain code's";
        }
    }
    network_use_simd(network_best_simd());
}

TEST(Network, AccumulatorsKeptMoveByMoveEqualTheSumsFromScratch) {
    new_game();
    char error[300];
    ASSERT_TRUE(network_load_file(nullptr, error, sizeof error)) << error;
    walk_every_tree(3);
}

// The other shapes the code serves: wider, squared units, output buckets.
TEST(Network, EveryShapeOnEveryInstructionSet) {
    new_game();
    char error[300];
    for (const auto& [hidden, activation, buckets] : {std::array<int, 3>{256, 1, 8}, std::array<int, 3>{64, 0, 8},
                                                      std::array<int, 3>{1024, 1, 1}}) {
        const std::vector<std::uint8_t> file = make_network_file(hidden, activation, buckets, 7);
        ASSERT_TRUE(network_read(file.data(), file.size(), error, sizeof error)) << error;
        walk_every_tree(2);
    }
    ASSERT_TRUE(network_load_file(nullptr, error, sizeof error)) << error;
}

// Each bad file is refused with its reason, and the network in use stays.
TEST(Network, BadFilesAreRefusedAndTheNetworkStays) {
    new_game();
    char error[300];
    ASSERT_TRUE(network_load_file(nullptr, error, sizeof error)) << error;
    ASSERT_EQ(setup_fen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8"), "");
    const std::int32_t before = network_score();

    const std::vector<std::uint8_t> good = make_network_file(128, 0, 1, 3);
    auto with = [&](std::size_t at, std::uint32_t value, bool reseal) {
        std::vector<std::uint8_t> bytes = good;
        put_u32(bytes, at, value);
        if (reseal) seal_network_file(bytes);
        return bytes;
    };
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1), damaged = good, wrong_word = good,
        squared_too_big = make_network_file(128, 1, 1, 3);
    damaged[5000] ^= 1;
    wrong_word[0] = 'X';
    const std::size_t outputs = NETWORK_HEADER_BYTES + 2 * 128 + 2 * 768 * 128;
    squared_too_big[outputs] = 200, squared_too_big[outputs + 1] = 0;
    seal_network_file(squared_too_big);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"a header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "too short"},
        {"truncated", truncated, "bytes where its shape needs"},
        {"wrong magic", wrong_word, "not a network file"},
        {"wrong version", with(NETWORK_VERSION_AT, 2, true), "version 2"},
        {"unknown shape (100 units)", with(NETWORK_HIDDEN_AT, 100, true), "shape this program cannot"},
        {"unknown activation", with(NETWORK_ACTIVATION_AT, 2, true), "shape this program cannot"},
        {"bad checksum", damaged, "damaged"},
        {"a squared output weight out of range", squared_too_big, "at most 127"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(network_read(c.bytes.data(), c.bytes.size(), error, sizeof error)) << c.what;
        EXPECT_NE(std::strstr(error, c.reason), nullptr) << c.what << ": " << error;
        EXPECT_EQ(network_score(), before) << c.what;
    }
    EXPECT_FALSE(network_load_file("/nonexistent/network.tvnn", error, sizeof error));
    EXPECT_NE(std::strstr(error, "cannot open"), nullptr) << error;
    EXPECT_FALSE(network_load_file(TAVRENA_TEST_DATA_DIR, error, sizeof error));  // a directory
    EXPECT_EQ(network_score(), before);
    EXPECT_STREQ(network_file_name(), "");

    ASSERT_TRUE(network_read(good.data(), good.size(), error, sizeof error)) << error;
    EXPECT_NE(network_score(), before);
    ASSERT_TRUE(network_load_file(nullptr, error, sizeof error)) << error;
    EXPECT_EQ(network_score(), before);
}

}  // namespace
