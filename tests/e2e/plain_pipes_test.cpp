// A search ends on its own clock with no further line of input: the engine is
// given ordinary pipes, as a Linux GUI or a tournament manager gives them (the
// Windows programs' suite runs this under Wine with no relay in between).
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/engine_process.h"

namespace {

const std::string KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Milliseconds from sending line to the arrival of text after it, or -1.
long long ms_until(EngineProcess& engine, const std::string& line, const std::string& text, int timeout_ms) {
    const std::size_t from = engine.output.size();
    const auto start = std::chrono::steady_clock::now();
    send(engine, line);
    if (!wait_for(engine, text, timeout_ms, from)) return -1;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

TEST(PlainPipes, UciMovetimeEndsWithoutMoreInput) {
    EngineProcess engine = start_engine();
    ASSERT_GE(ms_until(engine, "uci\nposition fen " + KIWIPETE + "\nisready\n", "readyok\n", 60000), 0);
    const long long ms = ms_until(engine, "go movetime 500\n", "bestmove ", 10000);
    EXPECT_GE(ms, 475) << engine.output;
    EXPECT_LE(ms, 550) << engine.output;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(PlainPipes, XboardStEndsWithoutMoreInput) {
    // st 1 is a budget of a second, which the game rules may stretch to two
    // while a new best move comes in.
    EngineProcess engine = start_engine();
    ASSERT_GE(ms_until(engine, "xboard\nprotover 2\nnew\nforce\nsetboard " + KIWIPETE + "\nst 1\nping 1\n",
                       "pong 1\n", 60000),
              0);
    const long long ms = ms_until(engine, "go\n", "\nmove ", 10000);
    EXPECT_GE(ms, 0) << engine.output;
    EXPECT_LE(ms, 2100) << engine.output;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

}  // namespace
