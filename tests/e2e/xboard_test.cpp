// The xboard protocol as an interface speaks it: transcripts of commands and the
// engine's answers. Searches keep standard input open until their move line has
// arrived, as an interface does; the end of input ends a search.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "tests/support/engine_process.h"

namespace {

const std::string PROMPT = "Su jugada: ";
const std::regex MOVE_LINE("move [a-h][1-8][a-h][1-8][nbrq]?  \n");

// What the engine printed after it entered the protocol.
std::string protocol_part(const std::string& output) {
    const std::size_t at = output.find(PROMPT);
    return at == std::string::npos ? "" : output.substr(at + PROMPT.size());
}

// A whole session with standard input closed at its end (no search may run).
EngineRun xboard_session(const std::string& commands) {
    EngineRun run = run_engine("xboard\n" + commands);
    run.output = protocol_part(run.output);
    return run;
}

TEST(Xboard, Features) {
    const EngineRun run = xboard_session("protover 2\n");
    EXPECT_EQ(run.output,
              "feature name=0 myname=\"Tavrena_II 1.30\"\n"
              "feature setboard=1 playother=1 colors=0 reuse=0\n"
              "feature analyze=1 ping=1 draw=0 variants=0\n"
              "feature sigint=0 sigterm=0 ics=0 done=1\n");
    EXPECT_EQ(run.status, 1);  // end of input
}

TEST(Xboard, QuietCommandsPingAndQuit) {
    // Every command that only sets something prints nothing; a bare ping repeats
    // the last number; quit ends with status 0 and nothing after it is read.
    const EngineRun run = xboard_session(
        "accepted setboard\nrejected ics\nxboard\npost\nnopost\n.\npause\nresume\ndraw\nrating 2000 1800\n"
        "computer\nrandom\n?\neasy\nhard\nlevel 40 5 0\nst 5\nsd 4\ntime 1000\notim 900\nplayother\nforce\n"
        "result 1-0 {White mates}\nwhite\nblack\n\n   \nping 5\nping\nping -3\nquit\nping 9\n");
    EXPECT_EQ(run.output, "pong 5\npong 5\npong -3\n");
    EXPECT_EQ(run.status, 0);
}

TEST(Xboard, Errors) {
    // Words that are no command and no legal move; exit with no search running.
    const EngineRun run = xboard_session("new\nNf3\nexit\ne2e5\ne2\nxyzzy now\n");
    EXPECT_EQ(run.output,
              "Error (unknown command): nf3\nError (unknown command): exit\nError (unknown command): e2e5\n"
              "Error (unknown command): e2\nError (unknown command): xyzzy\n");
}

TEST(Xboard, TakeBacks) {
    // undo needs two entries and takes back one; remove needs three and takes back two.
    const EngineRun run = xboard_session(
        "new\nundo\nremove\nforce\ne2e4\nundo\ne2e4\n"  // one entry: e2e4 stays
        "e7e5\nremove\ne7e5\nundo\ne7e6\n"                // two: remove does nothing, undo takes e7e5
        "g1f3\nremove\ne7e5\ng1f3\nping 1\n");           // three: remove takes g1f3 and e7e6
    EXPECT_EQ(run.output, "Error (unknown command): e2e4\nError (unknown command): e7e5\npong 1\n");
}

TEST(Xboard, Setboard) {
    // A legal position is taken as it stands (black to move here); an illegal one
    // is refused and the game goes on from the starting position.
    const EngineRun run = xboard_session(
        "force\nsetboard 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\ne2e4\ne8d8\n"
        "setboard 8/8/8/8/8/8/8/8 w - -\nforce\ne2e4\n"
        "setboard\nforce\nb1c3\n"
        "setboard 4k3/8/8/8/8/8/8/4K2K w - -\nforce\ng1f3\n");
    EXPECT_EQ(run.output,
              "Error (unknown command): e2e4\ntellusererror Illegal position\ntellusererror Illegal position\n"
              "tellusererror Illegal position\n");
}

}  // namespace
