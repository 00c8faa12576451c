// tests/soak/soak_test.cpp: fast games against fairymax, the engine driven through
// xboard exactly as a GUI drives it, with clocks. The driver keeps the game on a
// position of its own and takes every move through parse_move there; fairymax
// checks the engine's moves independently. Any illegal move, lost time, hang,
// error line or unclean exit fails the test.
//
// It runs under the sanitizer build (TAVRENA_SANITIZE=1, set by the sanitize test
// preset), or whenever TAVRENA_SOAK_GAMES names a number of games.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "frontend/frontend.h"
#include "position/position.h"
#include "tests/support/engine_process.h"

namespace {

constexpr const char* FAIRYMAX = "/usr/games/fairymax";
constexpr int CLOCK_MS = 6000;    // each side, sudden death
constexpr int PLY_CAP = 200;      // longer games are adjudicated drawn
constexpr int GRACE_MS = 5000;    // wait this long past a flag before calling it a hang

long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Player {
    const char* name;
    bool ours;
    EngineProcess process;
    std::size_t cursor = 0;  // output before this has been read
};

// The next whole line of output, or false when none came in time.
bool read_line(Player& p, std::string& line, int timeout_ms) {
    if (!wait_for(p.process, "\n", timeout_ms, p.cursor)) return false;
    const std::size_t end = p.process.output.find('\n', p.cursor);
    line = p.process.output.substr(p.cursor, end - p.cursor);
    p.cursor = end + 1;
    return true;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool is_result(const std::string& line) {
    return starts_with(line, "1-0") || starts_with(line, "0-1") || starts_with(line, "1/2-1/2") ||
           starts_with(line, "resign");
}

// Reads lines up to one that holds text.
bool read_until(Player& p, const char* text, int timeout_ms, std::string& failure) {
    const long long until = now_ms() + timeout_ms;
    for (std::string line; read_line(p, line, static_cast<int>(std::max(1LL, until - now_ms())));) {
        if (line.find(text) != std::string::npos) return true;
    }
    failure = std::string(p.name) + " never answered with " + text;
    return false;
}

// Lines that must never come from our engine during a game.
bool is_complaint(const std::string& line) {
    return starts_with(line, "Illegal move") || starts_with(line, "Error") ||
           starts_with(line, "tellusererror");
}

enum class Outcome { WHITE_WINS, BLACK_WINS, DRAW, FAILED };

struct Game {
    Player* side[2];  // [0] white, [1] black
    int clock_ms[2] = {CLOCK_MS, CLOCK_MS};
    std::string failure;
    std::string moves;
    int plies = 0;
};

void send_clocks(Game& g, int mover) {
    char text[64];
    std::snprintf(text, sizeof text, "time %d\notim %d\n", g.clock_ms[mover] / 10, g.clock_ms[1 - mover] / 10);
    send(g.side[mover]->process, text);
}

Outcome fail(Game& g, const std::string& why) {
    g.failure = why + " after the moves:" + g.moves;
    return Outcome::FAILED;
}

Outcome play_game(Game& g) {
    new_game();
    for (Player* p : g.side) send(p->process, "new\neasy\nlevel 0 0:06 0\n");
    send_clocks(g, 0);
    send(g.side[0]->process, "go\n");
    for (int ply = 0;; ++ply) {
        const int mover = ply % 2;
        Player& m = *g.side[mover];
        Player& other = *g.side[1 - mover];

        // 1. The mover's move, against its clock.
        const long long start = now_ms();
        std::string line, move;
        while (move.empty()) {
            const int left = static_cast<int>(g.clock_ms[mover] - (now_ms() - start)) + GRACE_MS;
            if (left <= 0 || !read_line(m, line, left))
                return fail(g, std::string(m.name) + " sent no move (hang or crash)");
            if (m.ours && is_complaint(line)) return fail(g, std::string(m.name) + " said: " + line);
            if (!m.ours && starts_with(line, "Illegal move"))
                return fail(g, std::string(m.name) + " rejected a move: " + line);
            if (starts_with(line, "move ")) {
                move = line.substr(5);
                while (!move.empty() && (move.back() == ' ' || move.back() == '\r')) move.pop_back();
            } else if (is_result(line) && !m.ours) {
                return Outcome::DRAW;  // fairymax claims a draw (mates are seen below)
            }
        }
        g.clock_ms[mover] -= static_cast<int>(now_ms() - start);
        if (g.clock_ms[mover] < 0) {
            if (m.ours) return fail(g, std::string(m.name) + " lost on time");
            return mover == 0 ? Outcome::BLACK_WINS : Outcome::WHITE_WINS;
        }

        // 2. The move on the driver's board.
        char text[32];
        std::snprintf(text, sizeof text, "%s", move.c_str());
        if (!parse_move(text)) return fail(g, std::string(m.name) + " played the illegal move " + move);
        g.moves += " " + move;
        ++g.plies;

        // 3. Game over, or the move goes to the opponent.
        pos.ply = 0;
        const bool can_move = has_legal_move();  // the driver's own record of the game
        if (ply + 1 >= PLY_CAP && can_move) return Outcome::DRAW;
        send_clocks(g, 1 - mover);
        send(other.process, move + "\n");
        if (!can_move) {
            if (!in_check(pos.side_to_move)) return Outcome::DRAW;
            return mover == 0 ? Outcome::WHITE_WINS : Outcome::BLACK_WINS;
        }
    }
}

int games_to_play() {
    if (const char* n = std::getenv("TAVRENA_SOAK_GAMES")) return std::atoi(n);
    if (const char* s = std::getenv("TAVRENA_SANITIZE"); s && std::strcmp(s, "1") == 0) return 24;
    return 0;
}

TEST(Soak, FastGamesAgainstFairymax) {
    const int games = games_to_play();
    if (games <= 0) GTEST_SKIP() << "runs under the sanitizer build or with TAVRENA_SOAK_GAMES";
    ASSERT_EQ(access(FAIRYMAX, X_OK), 0) << "fairymax is missing: tools/install-deps.sh soak";

    Player ours{"tavrena", true, start_engine()};
    Player fairymax{"fairymax", false, start_program({FAIRYMAX})};
    std::string failure;
    for (Player* p : {&ours, &fairymax}) {
        send(p->process, "xboard\nprotover 2\n");
        ASSERT_TRUE(read_until(*p, "done=1", 20000, failure)) << failure;
    }

    int won = 0, drawn = 0, lost = 0, ping = 0;
    for (int n = 0; n < games; ++n) {
        Game g;
        const bool white = n % 2 == 0;
        g.side[0] = white ? &ours : &fairymax;
        g.side[1] = white ? &fairymax : &ours;
        const Outcome outcome = play_game(g);
        ASSERT_NE(outcome, Outcome::FAILED) << "game " << n + 1 << ": " << g.failure;
        static const char* const RESULT[] = {"1-0", "0-1", "1/2-1/2"};
        std::printf("game %2d: tavrena %s, %s after %d plies\n", n + 1, white ? "white" : "black",
                    RESULT[static_cast<int>(outcome)], g.plies);
        if (outcome == Outcome::DRAW)
            ++drawn;
        else if ((outcome == Outcome::WHITE_WINS) == white)
            ++won;
        else
            ++lost;
        // Close the game on both sides and wait until each has taken everything in.
        ++ping;
        for (Player* p : {&ours, &fairymax}) {
            send(p->process, "result 1/2-1/2 {game over}\nforce\nping " + std::to_string(ping) + "\n");
            ASSERT_TRUE(read_until(*p, ("pong " + std::to_string(ping)).c_str(), 20000, failure)) << failure;
        }
        // Nothing our engine said since its last move may be a complaint.
        for (std::size_t at = 0; at < ours.process.output.size();) {
            const std::size_t end = ours.process.output.find('\n', at);
            const std::string line = ours.process.output.substr(at, end - at);
            ASSERT_FALSE(is_complaint(line)) << "game " << n + 1 << ": " << line;
            if (end == std::string::npos) break;
            at = end + 1;
        }
    }
    std::printf("tavrena against fairymax: +%d =%d -%d\n", won, drawn, lost);

    for (Player* p : {&ours, &fairymax}) send(p->process, "quit\n");
    EXPECT_EQ(wait_exit(ours.process, 20000), 0) << "quit must end the engine cleanly (99: a sanitizer report)";
    wait_exit(fairymax.process, 20000);
}

}  // namespace
