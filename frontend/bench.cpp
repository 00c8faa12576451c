// frontend/bench.cpp: the bench. Searches a fixed list of positions to a depth,
// each with fresh tables and no time limit, exactly as think does, and prints
// the nodes of each and their total. The total is the engine's fingerprint: the
// same sources give it on every run and every build, so any change of it is a
// change of the search or the evaluation (the one in use: the terms, or the
// network when the command line chose it).
#include <array>
#include <cstdio>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "position/position.h"
#include "search/search.h"

namespace {

constexpr std::array<const char*, 32> BENCH_POSITIONS = {
    // Openings and middlegames.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkb1r/pp2pppp/5n2/2pp4/3P4/2P1PN2/PP3PPP/RNBQKB1R b KQkq - 0 4",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    // Endings.
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/1p4k1/p1p3p1/P1P3P1/1P4K1/8/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/1R3PPP/6K1 w - - 0 1",
    "8/8/8/4k3/8/8/3KP3/8 w - - 0 1",
    // The engine's own test positions.
    "6k1/1b3pp1/1qr1p3/4R3/p6P/3p2P1/PP1Q1P1K/3B4 b - -",
    "k7/B7/1P6/1P2np2/1P1p1p2/1Pp2p1p/2P4p/1BK4B w - - ",
    "6k1/4p1p1/1p2P1P1/1P2p3/1p2P3/1P2p1p1/4P1P1/5BK1 b - - ",
    "4k3/8/p7/Pp3p1p/1Pp1pPpP/2PpP1P1/3P1KNQ/R3BNRB w - -  ",
    "8/4kb1r/2p3p1/rpPp1pPp/pP1PpP1P/P3P3/2K5/8 w - - ",
    "k7/Pp1p4/1K2p3/5p1p/6pP/8/8/5B2 w - - ",
    "2qbr1n1/3b1kp1/2pBpn1p/1p2PP2/p2P4/1BP5/P3Q1PP/4RRK1 w - -",
    "8/7r/5Rp1/6p1/5pPk/5P1p/5P1K/8 w - -",
    "r1b2r2/3pNpkp/3pn1p1/2pN3P/2PnP3/q3QP2/4BKP1/1R5R w - -",
    "3r1bk1/6pp/3p1pP1/3pp3/8/1K1Pp3/PPP4R/5bR1 w - - ",
    "2r2r1k/1bb1q1pp/1np5/pp2n2P/5N1N/P7/1P3PP1/K1Q1BBRR w - - ",
    "1rbq1rk1/p1b1nppp/1p2p3/8/1B1pN3/P2B4/1P3PPP/2RQ1RK1 w - -",
    "4r1k1/1p3pp1/1Npr3p/3p3q/3P2n1/4P1PP/PP3PK1/1RR1Q3 b - - ",
    "rq2rbk1/6p1/p2p2Pp/1p1Rn3/4PB2/6Q1/PPP1B3/2K3R1 w - - ",
    "rnbq4/p1r2p1k/1p1p1Pp1/1BpPn3/P7/2P5/6PP/R1B1QRK1 w - - ",
    "2rr2k1/1b3ppp/pb2p3/1p2P3/1P2BPnq/P1N3P1/1B2Q2P/R4R1K b - - ",
    "bn6/1q4n1/1p1p1kp1/2pPp1pp/1PP1P1P1/3N1P1P/4B1K1/2Q2N2 w - -",
    "8/3b4/5k2/2pPnp2/1pP4N/pP1B2P1/P3K3/8 b - - ",
    "8/5r2/8/4RbP1/k4P2/6K1/8/8 w - - ",
    "2r2rk1/1p1bq3/p3p2p/3pPpp1/1P1Q4/P7/2P2PPP/2R1RBK1 b - - ",
    "rn1qkb1r/pp2pppp/5n2/3p1b2/3P4/1QN1P3/PP3PPP/R1B1KBNR b - -",
};

}  // namespace

void run_bench(int depth) {
    new_game();  // the first keys of the process: the same on every run
    search_quiet = true;
    if (network_chosen) {
        char network[400];
        network_describe(network, sizeof network);
        std::printf("Network: %s\n", network);
    }
    long long total = 0;
    std::int64_t ms = 0;  // in the searches only, not in clearing the tables between them
    for (std::size_t i = 0; i < BENCH_POSITIONS.size(); ++i) {
        load_fen(BENCH_POSITIONS[i]);  // clears both hash tables
        // What a search leaves for the next one on purpose goes too, so that
        // each position's count stands on its own.
        check_at.fill(0);
        last_best_move = ShortMove{};
        for (auto& row : pv) row.fill(ShortMove{});
        max_depth = depth;
        search_time_ms = NO_TIME_LIMIT_MS;
        const std::int32_t start = now_ms();
        think();
        ms += static_cast<std::uint32_t>(now_ms()) - static_cast<std::uint32_t>(start);
        const long long searched = static_cast<long long>(nodes) + qnodes;
        total += searched;
        std::printf("Position %2zu: %12lld nodes\n", i + 1, searched);
    }
    const long long nps = total * 1000 / (ms > 0 ? ms : 1);
    std::printf("Nodes searched: %lld\n", total);
    std::printf("Nodes/second: %lld\n", nps);
    std::printf("Time (ms): %lld\n", static_cast<long long>(ms));
    // The last line as engine testers' scripts read it.
    std::printf("%lld nodes %lld nps\n", total, nps);
    std::fflush(stdout);
}
