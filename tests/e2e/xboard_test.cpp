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

// What the engine printed after it entered the protocol: the console's prompt
// and the newline that ends its line come first.
std::string protocol_part(const std::string& output) {
    const std::size_t at = output.find(PROMPT + "\n");
    return at == std::string::npos ? "" : output.substr(at + PROMPT.size() + 1);
}

// A whole session with standard input closed at its end (no search may run).
EngineRun xboard_session(const std::string& commands) {
    EngineRun run = run_engine("xboard\n" + commands);
    run.output = protocol_part(run.output);
    return run;
}

int move_lines(const std::string& text) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), MOVE_LINE),
                                          std::sregex_iterator()));
}

// The squares of the first move line at or after from ("e2e4"), or "".
std::string first_move(const std::string& text, std::size_t from = 0) {
    std::smatch m;
    const std::string rest = text.substr(from);
    if (!std::regex_search(rest, m, MOVE_LINE)) return "";
    return m.str().substr(5, 4);
}

TEST(Xboard, Features) {
    // The console's prompt has no line end; the switch to the protocol ends its
    // line, so the interface reads the first feature line whole. The first three
    // lines and the last are the protocol's own; each added feature has a line.
    EXPECT_NE(run_engine("xboard\nprotover 2\n").output.find("\nfeature name=0 myname="), std::string::npos);
    const EngineRun run = xboard_session("protover 2\n");
    EXPECT_EQ(run.output,
              "feature name=0 myname=\"Tavrena_II 1.30\"\n"
              "feature setboard=1 playother=1 colors=0 reuse=0\n"
              "feature analyze=1 ping=1 draw=0 variants=0\n"
              "feature memory=1\n"
              "feature variants=\"normal,fischerandom\"\n"
              "feature option=\"OwnBook -check 1\"\n"
              "feature option=\"BookFile -file \"\n"
              "feature option=\"BookRandom -spin 0 0 2147483647\"\n"
              "feature option=\"BookBest -check 0\"\n"
              "feature option=\"MultiPV -spin 1 1 64\"\n"
              "feature option=\"UCI_LimitStrength -check 0\"\n"
              "feature option=\"UCI_Elo -spin 1700 1000 2400\"\n"
              "feature option=\"StrengthRandom -spin 0 0 2147483647\"\n" "feature option=\"UseNetwork -check 0\"\n" "feature option=\"EvalFile -file \"\n"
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
    // A word shaped like a coordinate move is refused as an illegal move, in the
    // form it was sent; anything else is an unknown command.
    const EngineRun run =
        xboard_session("new\nNf3\nexit\ne2e5\nE2E5\ne7e8q\ne1e2\ne2\ni2i4\nxyzzy now\nping 1\n");
    EXPECT_EQ(run.output,
              "Error (unknown command): nf3\nError (unknown command): exit\nIllegal move: e2e5\n"
              "Illegal move: E2E5\nIllegal move: e7e8q\nIllegal move: e1e2\nError (unknown command): e2\n"
              "Error (unknown command): i2i4\nError (unknown command): xyzzy\npong 1\n");
}

TEST(Xboard, TakeBacks) {
    // undo takes back a ply whenever one was played, remove two whenever two were;
    // with too few plies they do nothing and say nothing.
    const std::string start = "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n";
    const EngineRun run = xboard_session(
        "new\nundo\nremove\nforce\ne2e4\nundo\ne2e4\n"  // the only ply of the game comes back
        "e7e5\nremove\ne2e4\ne7e5\n"                     // the only two plies
        "g1f3\nremove\ne7e5\ng1f3\n"                     // the last two of three
        "undo\nundo\nundo\nundo\ne2e4\n"                 // back to the start, and no further
        + start + "force\ne2e4\nremove\ne2e4\n"          // one ply since setboard: remove keeps it
        "undo\ne2e4\nping 1\n");
    EXPECT_EQ(run.output, "Illegal move: e2e4\npong 1\n");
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
              "Illegal move: e2e4\ntellusererror Illegal position\ntellusererror Illegal position\n"
              "tellusererror Illegal position\n");
}

TEST(Xboard, FischerRandomCastling) {
    // variant fischerandom: castling comes as O-O or O-O-O, or as the king
    // taking its rook; the king then stands on c1 or g1. new is standard chess
    // again, and another variant is not taken.
    const std::string fen = "setboard 4k3/8/8/8/8/8/8/RK5R w HA - 0 1\n";
    const EngineRun run = xboard_session("new\nvariant fischerandom\nforce\n" + fen + "O-O-O\ne8e7\nc1c2\n" + fen +
                                         "b1h1\ne8e7\ng1g2\n" + fen + "O-O\ne8e7\ng1f2\n"
                                         "new\nforce\nO-O\nvariant crazyhouse\n");
    EXPECT_EQ(run.output, "Error (unknown command): o-o\nError (unknown command): variant\n");
}

TEST(Xboard, ChangingTheSideDropsTheEnPassantSquare) {
    // After e2e4 the square e3 belongs to black's turn; with white given the move
    // it must not let the d2 and f2 pawns "capture" onto it.
    const EngineRun run = xboard_session("force\ne2e4\nwhite\nd2e3\nf2e3\nforce\nd2d3\nping 1\n");
    EXPECT_EQ(run.output, "Illegal move: d2e3\nIllegal move: f2e3\npong 1\n");
}

TEST(Xboard, AGameTooLongForTheHistory) {
    // Knights out and back: 1856 plies fill the part of the history a game may
    // use; the next move is refused with its own message, while a take-back
    // makes room for one again.
    std::string moves;
    const char* cycle[] = {"g1f3\n", "g8f6\n", "f3g1\n", "f6g8\n"};
    for (int i = 0; i < 1856; ++i) moves += cycle[i % 4];
    const EngineRun run = xboard_session("force\n" + moves + "g1f3\nundo\nf6g8\nping 1\n");
    EXPECT_EQ(run.output, "Illegal move (game too long): g1f3\npong 1\n");
}

TEST(Xboard, NewThenMoveIsAnswered) {
    EngineProcess engine = start_engine();
    send(engine, "xboard\nnew\ne2e4\n");
    ASSERT_TRUE(wait_for(engine, PROMPT));
    ASSERT_TRUE(wait_for(engine, "  \n", 60000, engine.output.find(PROMPT))) << engine.output;
    const std::string out = protocol_part(engine.output);
    EXPECT_EQ(move_lines(out), 1) << out;
    EXPECT_EQ(out.rfind("move ", 0), 0u) << out;  // nothing before it
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(Xboard, ForceMovesThenGo) {
    EngineProcess engine = start_engine();
    send(engine, "xboard\nnew\nforce\ne2e4\ne7e5\nping 1\n");
    ASSERT_TRUE(wait_for(engine, "pong 1\n"));
    EXPECT_EQ(protocol_part(engine.output), "pong 1\n");  // moves in force mode are not answered
    send(engine, "st 1\ngo\n");
    ASSERT_TRUE(wait_for(engine, "  \n", 60000, engine.output.find("pong 1\n")));
    const std::string move = first_move(engine.output);
    ASSERT_EQ(move.size(), 4u);
    // A white man moves: from the first two ranks or the pawn on e4.
    EXPECT_TRUE(move[1] == '1' || move[1] == '2' || move.substr(0, 2) == "e4") << move;
    // The engine goes on playing white: black's move is answered.
    const std::size_t before = engine.output.size();
    send(engine, "b8c6\n");
    ASSERT_TRUE(wait_for(engine, "  \n", 60000, before));
    EXPECT_EQ(move_lines(engine.output), 2) << engine.output;
    EXPECT_EQ(engine.output.find("Error"), std::string::npos) << engine.output;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

// After 1. e4 e5 the engine has no book reply, so go starts a real search.
const std::string OPENED = "xboard\nnew\nforce\ne2e4\ne7e5\n";

// The output of a search sent with commands, standard input held open until the
// move line is there (the end of input would end the search).
std::string searched(const std::string& commands) {
    EngineProcess engine = start_engine();
    send(engine, commands);
    wait_for(engine, PROMPT);
    wait_for(engine, "  \n", 60000, engine.output.find(PROMPT));
    close_input(engine);
    wait_exit(engine);
    return protocol_part(engine.output);
}

TEST(Xboard, MemorySizesTheHashTable) {
    // memory N is for all the tables: the 4 MiB evaluation cache stays, the hash
    // table gets the largest power of two that fits in the rest. 36 and 64 give
    // the default 32 MiB table, so the search is the one without the command;
    // 5 gives 1 MiB and still plays; a missing or unreadable size changes nothing.
    const std::regex time_field("(^|\n)(6 +-?[0-9]+ )[0-9]+ ");  // the times may differ, nothing else
    auto depth_6 = [&](const std::string& memory) {
        return std::regex_replace(searched(OPENED + memory + "sd 6\ngo\n"), time_field, "$1$2");
    };
    const std::string plain = depth_6("");
    ASSERT_EQ(move_lines(plain), 1) << plain;
    for (const char* memory : {"memory 36\n", "memory 64\n", "memory 1\nmemory\nmemory x\nmemory 36\n"})
        EXPECT_EQ(depth_6(memory), plain) << memory;
    const std::string small = searched(OPENED + "memory 5\nmemory\nmemory x\nsd 6\ngo\n");
    EXPECT_EQ(move_lines(small), 1) << small;
    EXPECT_EQ(small.find("tellusererror"), std::string::npos) << small;
}

TEST(Xboard, LinesDuringASearchWaitForIt) {
    // time, otim and ping sent while the engine thinks leave the search running
    // (it goes deep enough to print thinking lines); the ping is answered after
    // the move.
    EngineProcess engine = start_engine();
    send(engine, OPENED + "st 5\ngo\ntime 5000\notim 5000\nping 3\n");
    ASSERT_TRUE(wait_for(engine, "pong 3\n"));
    const std::string out = protocol_part(engine.output);
    EXPECT_EQ(move_lines(out), 1) << out;
    EXPECT_LT(out.find("move "), out.find("pong 3\n")) << out;
    EXPECT_LT(out.find("    "), out.find("move ")) << out;  // a thinking line came first
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(Xboard, GameCommandEndsASearch) {
    // force during a long search: the search ends, its move is played, and force
    // is handled after it (the interface takes the move back with undo).
    EngineProcess engine = start_engine();
    send(engine, OPENED + "st 600\ngo\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    send(engine, "force\nping 4\n");
    ASSERT_TRUE(wait_for(engine, "pong 4\n", 20000)) << engine.output;
    EXPECT_EQ(move_lines(engine.output), 1) << engine.output;
    // In force mode now: a move is played without an answer.
    send(engine, "undo\ng1f3\nping 5\n");
    ASSERT_TRUE(wait_for(engine, "pong 5\n", 20000));
    EXPECT_EQ(move_lines(engine.output), 1);
    EXPECT_EQ(engine.output.find("Error"), std::string::npos) << engine.output;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(Xboard, QuitDuringASearchEndsWithStatusZero) {
    EngineProcess engine = start_engine();
    send(engine, OPENED + "st 600\ngo\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    send(engine, "quit\n");
    EXPECT_EQ(wait_exit(engine, 20000), 0) << engine.output;
}

TEST(Xboard, ExitInTheSameWriteAsAnalyzeEndsIt) {
    // Both lines are in the reader's buffer before the analysis starts.
    EngineProcess engine = start_engine();
    send(engine, "xboard\nnew\nanalyze\nexit\nping 7\n");
    ASSERT_TRUE(wait_for(engine, "pong 7\n", 20000)) << engine.output;
    EXPECT_EQ(engine.output.find("Error"), std::string::npos) << engine.output;
    // The analysis is over: a move is only played.
    send(engine, "e2e4\nping 8\n");
    ASSERT_TRUE(wait_for(engine, "pong 8\n", 20000));
    EXPECT_EQ(move_lines(engine.output), 0) << engine.output;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(Xboard, ExitAfterAnAnalysisEndedByItself) {
    // A depth-1 analysis is over before exit arrives: exit still leaves analysis
    // mode, quietly, and a later move is only played.
    EngineProcess engine = start_engine();
    send(engine, "xboard\nnew\nsd 1\nanalyze\nping 1\n");
    ASSERT_TRUE(wait_for(engine, "pong 1\n", 20000)) << engine.output;
    send(engine, "exit\ne2e4\nping 2\n");
    ASSERT_TRUE(wait_for(engine, "pong 2\n", 20000)) << engine.output;
    EXPECT_EQ(protocol_part(engine.output), "pong 1\npong 2\n");
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(Xboard, MoveDuringAnalysisIsPlayedAndAnalysed) {
    EngineProcess engine = start_engine();
    send(engine, "xboard\nnew\nanalyze\n");
    // Thinking lines come from the sixth iteration on: "depth score time nodes    moves".
    ASSERT_TRUE(wait_for(engine, "    ", 60000)) << engine.output;
    send(engine, "e2e4\n");
    const std::size_t sent = engine.output.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(wait_for(engine, "    ", 60000, sent));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    send(engine, "exit\nping 1\n");
    ASSERT_TRUE(wait_for(engine, "pong 1\n", 20000)) << engine.output;
    // After e2e4 the lines show black's moves: the new position was analysed.
    const std::regex black_line("(^|\n)[0-9]+ +-?[0-9]+ [0-9]+ [0-9]+    [ NBRQK][a-h][78][-x]");
    std::smatch m;
    const std::string after = engine.output.substr(sent);
    EXPECT_TRUE(std::regex_search(after, m, black_line)) << after;
    // And e2e4 is on the board: it cannot be played again, black's reply can.
    send(engine, "force\ne2e4\ne7e5\nping 2\n");
    ASSERT_TRUE(wait_for(engine, "pong 2\n", 20000));
    EXPECT_EQ(count_of(engine.output, "Illegal move: e2e4\n"), 1);
    EXPECT_EQ(count_of(engine.output, "Illegal"), 1) << engine.output;
    EXPECT_EQ(count_of(engine.output, "Error"), 0) << engine.output;
    EXPECT_EQ(move_lines(engine.output), 0);
    close_input(engine);
    EXPECT_EQ(wait_exit(engine), 1);
}

TEST(Xboard, EndOfInputEndsAnAnalysis) {
    EngineProcess engine = start_engine();
    send(engine, "xboard\nnew\nanalyze\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    close_input(engine);
    EXPECT_EQ(wait_exit(engine, 20000), 1) << engine.output;
}

TEST(Xboard, PonderSearchGivesWayToTheOpponentsMove) {
    // hard: after its move the engine searches on, for up to three times its
    // 5-second budget; the opponent's move ends that search and is answered
    // within the budget of the answer (twice 5 seconds at most).
    EngineProcess engine = start_engine();
    send(engine, OPENED + "playother\nhard\nst 5\ng1f3\n");  // the engine is black after 2. Nf3
    ASSERT_TRUE(wait_for(engine, PROMPT));
    ASSERT_TRUE(wait_for(engine, "  \n", 60000, engine.output.find(PROMPT))) << engine.output;
    const std::size_t first = engine.output.size();
    send(engine, "b1c3\n");  // legal after any black reply: none checks, none reaches c3
    ASSERT_TRUE(wait_for(engine, "  \n", 14000, first)) << engine.output.substr(first);
    EXPECT_EQ(move_lines(protocol_part(engine.output)), 2) << engine.output;
    EXPECT_EQ(engine.output.find("Error"), std::string::npos) << engine.output;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine, 20000), 1);
}

TEST(Xboard, GoAfterAPonderSearchPlays) {
    // The ponder search after the engine's reply is ended by force; the go that
    // follows is an ordinary search and plays white's move.
    EngineProcess engine = start_engine();
    send(engine, "xboard\nnew\nhard\nst 1\ne2e4\n");
    ASSERT_TRUE(wait_for(engine, PROMPT));
    ASSERT_TRUE(wait_for(engine, "  \n", 60000, engine.output.find(PROMPT))) << engine.output;
    const std::size_t first = engine.output.size();
    send(engine, "force\ngo\n");
    ASSERT_TRUE(wait_for(engine, "  \n", 20000, first)) << engine.output.substr(first);
    EXPECT_EQ(move_lines(protocol_part(engine.output)), 2) << engine.output;
    close_input(engine);
    EXPECT_EQ(wait_exit(engine, 20000), 1);
}

}  // namespace
