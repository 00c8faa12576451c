// The network file of the tools (tools/network_file.h): the built-in network's
// file scores every position of random games exactly as the engine's network
// does, and a damaged or foreign file is known for what it is.
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "position/position.h"
#include "tools/network_file.h"

namespace {

const std::string BUILT_IN = std::string(TAVRENA_TEST_DATA_DIR) + "/../../eval/network.tvnn";

// The men of the current position as the file's reference reads them.
int men_of_position(int* squares, int* codes) {
    int count = 0;
    for (int square = 0; square < 64; ++square) {
        const int code = pos.board[10 * (square / 8 + 2) + square % 8 + 1];
        if (code == EMPTY) continue;
        squares[count] = square;
        codes[count] = code > 0 ? code : 8 - code;
        ++count;
    }
    return count;
}

TEST(NetworkFile, BuiltInFileScoresAsTheEngine) {
    NetworkFile net;
    ASSERT_EQ(network_read(BUILT_IN.c_str(), &net), nullptr);
    std::mt19937 random(11);
    int compared = 0;
    for (int game = 0; game < 40; ++game) {
        new_game();
        for (int ply = 0; ply < 150; ++ply) {
            int squares[32], codes[32];
            const int count = men_of_position(squares, codes);
            ASSERT_EQ(network_reference_score(net, squares, codes, count, pos.side_to_move == WHITE ? 0 : 1),
                      network_score())
                << "game " << game << " ply " << ply;
            ++compared;
            pos.ply = 0;
            generate_moves();
            std::vector<int> legal;
            for (int i = ply_start[0]; i < ply_start[1]; ++i) {
                make_move(i);
                if (last_move_legal()) legal.push_back(i);
                unmake_move();
            }
            if (legal.empty()) break;
            make_move(legal[random() % legal.size()]);
            pos.ply = 0;
        }
    }
    EXPECT_GT(compared, 3000);
}

// Every fault the reader knows, made from the built-in file by one edit.
TEST(NetworkFile, DamagedFilesAreRefused) {
    std::vector<unsigned char> good;
    {
        std::FILE* in = std::fopen(BUILT_IN.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        for (int c; (c = std::fgetc(in)) != EOF;) good.push_back(static_cast<unsigned char>(c));
        std::fclose(in);
    }
    struct Case {
        const char* name;
        std::size_t kept;    // bytes of the good file kept
        std::size_t at;      // the byte changed, when flip is not 0
        unsigned char flip;  // XORed into it
        const char* fault;
    };
    const std::size_t all = good.size();
    const Case cases[] = {
        {"empty", 0, 0, 0, "too short for its header"},
        {"one byte short", all - 1, 0, 0, "the wrong size for its shape"},
        {"magic", all, 0, 'X', "not a network file (no TVNN)"},
        {"version", all, 4, 2, "a version other than 1"},
        {"inputs", all, 8, 1, "not 768 inputs"},
        {"hidden", all, 12, 100, "hidden units not a multiple of 32 in 32..1024"},
        {"activation", all, 16, 7, "an unknown activation"},
        {"buckets", all, 20, 4, "output buckets neither 1 nor 8"},
        {"checksum", all, 1000, 0x55, "a bad checksum"},
    };
    const std::string path = ::testing::TempDir() + "network_file_test.tvnn";
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.kept));
        if (c.flip != 0) bytes[c.at] = static_cast<unsigned char>(bytes[c.at] ^ c.flip);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        NetworkFile net;
        EXPECT_STREQ(network_read(path.c_str(), &net), c.fault) << c.name;
    }
    NetworkFile net;
    EXPECT_STREQ(network_read((path + ".missing").c_str(), &net), "cannot be opened");
    std::remove(path.c_str());
}

// The integer formula worked by hand on a network of 32 units with two live
// weights, kings only (e1, e8, White to move: both views see own king e1 =
// input 324, enemy king e8 = input 764). Unit 0 sums 300 (clipped to 255),
// unit 1 sums 100; the mover's unit 0 weighs 10, the other view's unit 1 -7.
TEST(NetworkFile, IntegerFormulaByHand) {
    struct Case {
        std::uint32_t activation, buckets;
        std::int32_t bias;
        std::int32_t score;
    };
    const Case cases[] = {
        {ACTIVATION_CLIPPED, 1, 1000, 69},           // (2550 - 700 + 1000) * 400 / 16320 = 69.9
        {ACTIVATION_CLIPPED, 1, -5000, -77},         // -3150 * 400 / 16320 = -77.2, toward zero
        {ACTIVATION_SQUARED_CLIPPED, 8, 1000, 80},   // (650250 - 70000) / 255 = 2275; 3275 * 400 / 16320 = 80.3
    };
    for (const Case& c : cases) {
        NetworkFile net;
        net.hidden = 32;
        net.activation = c.activation;
        net.buckets = c.buckets;
        net.hidden_bias.assign(32, 0);
        net.input_weights.assign(768 * 32, 0);
        net.input_weights[324 * 32 + 0] = 300;
        net.input_weights[764 * 32 + 1] = 100;
        net.output_weights.assign(c.buckets * 64, 0);
        net.output_weights[0] = 10;
        net.output_weights[32 + 1] = -7;
        net.output_bias.assign(c.buckets, 0);
        net.output_bias[0] = c.bias;  // bucket 0: two men
        const int squares[] = {4, 60}, codes[] = {6, 14};
        EXPECT_EQ(network_reference_score(net, squares, codes, 2, 0), c.score) << c.activation << " " << c.bias;
    }
}

// A written file reads back as it was.
TEST(NetworkFile, WriteThenRead) {
    NetworkFile net;
    ASSERT_EQ(network_read(BUILT_IN.c_str(), &net), nullptr);
    net.activation = ACTIVATION_SQUARED_CLIPPED;
    net.buckets = 8;
    net.output_weights.resize(8 * 2 * net.hidden, -3);
    net.output_bias = {1, -2, 3, -4, 5, -6, 7, -8};
    const std::string path = ::testing::TempDir() + "network_file_roundtrip.tvnn";
    ASSERT_TRUE(network_write(path.c_str(), net));
    NetworkFile back;
    ASSERT_EQ(network_read(path.c_str(), &back), nullptr);
    EXPECT_EQ(back.activation, ACTIVATION_SQUARED_CLIPPED);
    EXPECT_EQ(back.buckets, 8u);
    EXPECT_EQ(back.input_weights, net.input_weights);
    EXPECT_EQ(back.output_weights, net.output_weights);
    EXPECT_EQ(back.output_bias, net.output_bias);
    std::remove(path.c_str());
}

}  // namespace
