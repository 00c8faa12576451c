// The program's command line: --help, --version, refused arguments, and options
// that leave the game as it is without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

// NAME stands for the program's name (tavrena, tavrena64 or tavrena32).
const std::string USAGE =
    "Usage: NAME [OPTION]... [bench [DEPTH]]\n"
    "Chess engine for the text console and for chess interfaces (xboard, UCI).\n"
    "\n"
    "Options:\n"
    "  --hash N          MiB of the transposition table (1 to 32768; default 32)\n"
    "  --book FILE       opening book file (Polyglot format); default: none\n"
    "  --book-seed N     seed of the book's random choice\n"
    "                    (0 to 2147483647; default: 0, a seed from the clock)\n"
    "  --elo N           play at this strength in Elo\n"
    "                    (1000 to 2400; default: full strength)\n"
    "  --elo-seed N      seed of the random part of a strength's play\n"
    "                    (0 to 2147483647; default: 0, a seed from the clock)\n"
    "  --network         evaluate with the trained network at full strength\n"
    "  --eval-file FILE  network file to evaluate with\n"
    "                    (implies --network); default: the built-in network\n"
    "  -h, --help        print this help and exit\n"
    "  --version         print the version and exit\n"
    "A value follows its option as the next argument or after '=' (--hash=64).\n"
    "\n"
    "The program starts the console game at the prompt \"Su jugada: \" (Spanish; its\n"
    "command \"help\" lists the others). A chess interface enters the xboard protocol\n"
    "by sending \"xboard\", or UCI by sending \"uci\". The options hold in every mode.\n"
    "With \"bench\" it searches a fixed list of positions to DEPTH plies (default 9)\n"
    "and prints the node count and the speed, the last line \"N nodes M nps\".\n"
    "The manual page tells more: man 6 tavrena\n";

std::string with_name(std::string text, const std::string& name) {
    for (std::size_t at; (at = text.find("NAME")) != std::string::npos;) text.replace(at, 4, name);
    return text;
}

// The usage of the program of that name: the Windows programs, which have no
// manual page, name the guides that come beside them in the download.
std::string usage_of(const std::string& name) {
    std::string text = with_name(USAGE, name);
    if (name != "tavrena") {
        const std::string manual = "The manual page tells more: man 6 tavrena\n";
        text.replace(text.find(manual), manual.size(), "README.txt beside the program tells more (LEEME.txt in Spanish).\n");
    }
    return text;
}

// The name the program gives itself in its usage line.
std::string program_name() {
    const std::string first = run_engine_with({"--help"}, "").output;
    return between(first, "Usage: ", " [OPTION]");
}

std::string shown(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += "[" + a + "]";
    return text;
}

TEST(CommandLine, HelpPrintsTheUsageAndStartsNothing) {
    const std::string name = program_name();
    EXPECT_TRUE(name == "tavrena" || name == "tavrena64" || name == "tavrena32") << name;
    for (const char* option : {"--help", "-h"}) {
        const EngineRun run = run_engine_with({option}, "d\n");
        EXPECT_EQ(run.output, usage_of(name)) << option;
        EXPECT_EQ(run.errors, "") << option;
        EXPECT_EQ(run.status, 0) << option;
    }
}

TEST(CommandLine, VersionIsTheOneTheProtocolAnnounces) {
    const EngineRun run = run_engine_with({"--version"}, "d\n");
    EXPECT_EQ(run.output, "Tavrena II 1.30\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
    // xboard's myname writes the blank of the name as an underscore.
    std::string announced = between(run_engine("xboard\nprotover 2\n").output, "myname=\"", "\"");
    for (char& c : announced)
        if (c == '_') c = ' ';
    EXPECT_EQ(run.output, announced + "\n");
    EXPECT_EQ(run.output, between(run_engine("uci\n").output, "id name ", "\n") + "\n");
}

TEST(CommandLine, AMistakeIsNamedOnStandardErrorWithStatusTwo) {
    const std::string name = program_name();
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"xboard"}, "unexpected argument 'xboard'"},
        {{"--hash"}, "option '--hash' needs a value (N)"},
        {{"--hash", "0"}, "--hash: 0 is out of range (1 to 32768)"},
        {{"--hash=abc"}, "--hash: 'abc' is not a number"},
        {{"--book-seed", "-x"}, "--book-seed: '-x' is not a number"},
        {{"--help=1"}, "option '--help' takes no value"},
    };
    for (const Case& c : cases) {
        const EngineRun run = run_engine_with(c.args, "d\n");
        EXPECT_EQ(run.status, 2) << shown(c.args);
        EXPECT_EQ(run.output, "") << shown(c.args);  // no banner, no board: nothing started
        EXPECT_EQ(run.errors,
                  name + ": " + c.problem + "\nTry '" + name + " --help' for more information.\n")
            << shown(c.args);
    }
}

TEST(CommandLine, OptionsLeaveTheConsoleAndTheProtocolAsTheyAre) {
    // Arguments that carry through every way of writing them. Without a book
    // file named, nothing the program prints may change.
    const std::string console_input = "d\ne2e4\nq\n";  // the book answers at once
    const std::string xboard_input = "xboard\nprotover 2\nnew\nforce\ne2e4\nping 7\n";
    const EngineRun console = run_engine(console_input), xboard = run_engine(xboard_input);
    ASSERT_EQ(console.status, 1);
    ASSERT_NE(xboard.output.find("pong 7"), std::string::npos);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--"}, {"--hash", "32"}, {"--hash=32", "--book-seed", "5"}}) {
        const EngineRun with_console = run_engine_with(args, console_input);
        EXPECT_EQ(with_console.output, console.output) << shown(args);
        EXPECT_EQ(with_console.errors, "") << shown(args);
        EXPECT_EQ(with_console.status, 1) << shown(args);
        // The xboard options show their current values: --book-seed 5 shows in BookRandom.
        std::string expected_xboard = xboard.output;
        if (std::find(args.begin(), args.end(), "--book-seed") != args.end()) {
            const std::string shown_seed = "BookRandom -spin 0 ";
            expected_xboard.replace(expected_xboard.find(shown_seed), shown_seed.size(), "BookRandom -spin 5 ");
        }
        const EngineRun with_xboard = run_engine_with(args, xboard_input);
        EXPECT_EQ(with_xboard.output, expected_xboard) << shown(args);
        EXPECT_EQ(with_xboard.status, 1) << shown(args);
    }
}

// What the engine printed for one search, standard input held open until the
// end of what ends it (the end of input, or a key at the console, would end the
// search early). The times of the thinking lines are taken out, and the speeds
// and times of UCI's info lines.
std::string searched(const std::vector<std::string>& args, const std::string& commands, const std::string& last) {
    EngineProcess engine = start_engine(args);
    send(engine, commands);
    wait_for(engine, last);
    wait_for(engine, "\n", 60000, engine.output.find(last));
    close_input(engine);
    wait_exit(engine);
    static const std::regex times("(^|\n)([0-9]+ +-?[0-9]+ )[0-9]+ ");  // depth, score, time, nodes
    static const std::regex uci_times(" (nps|time) [0-9]+");
    return std::regex_replace(std::regex_replace(engine.output, times, "$1$2"), uci_times, "");
}

TEST(CommandLine, HashSizesTheTableInEveryMode) {
    // After 1. e4 e5 the book has no move: a real search, whose node count
    // depends on the table. 33 MiB holds the same power of two of slots as the
    // default 32; 1 MiB is the table xboard's memory 5 gives (4 MiB go to the
    // evaluation cache).
    const std::string xboard = "xboard\nnew\nforce\ne2e4\ne7e5\nsd 7\ngo\n";
    const std::string xboard_default = searched({}, xboard, "move ");
    ASSERT_NE(xboard_default.find("\n7 "), std::string::npos) << xboard_default;
    EXPECT_EQ(searched({"--hash", "33"}, xboard, "move "), xboard_default);
    const std::string xboard_small = searched({"--hash=1"}, xboard, "move ");
    EXPECT_NE(xboard_small, xboard_default);
    EXPECT_EQ(xboard_small, searched({}, "xboard\nmemory 5\nnew\nforce\ne2e4\ne7e5\nsd 7\ngo\n", "move "));

    // At the console: both moves typed in two-player entry, then seven plies.
    const std::string console = "dos\ne2e4\ne7e5\nn\n13\n7\ngo\n";
    const std::string console_default = between(searched({}, console, "Total_nodos"), "Mi jugada", "Crono");
    ASSERT_NE(console_default, "");
    EXPECT_EQ(between(searched({"--hash", "33"}, console, "Total_nodos"), "Mi jugada", "Crono"), console_default);
    EXPECT_NE(between(searched({"--hash", "1"}, console, "Total_nodos"), "Mi jugada", "Crono"), console_default);

    // Under UCI, --hash 1 gives the table of the option Hash at 1.
    const std::string uci = "uci\nposition startpos moves e2e4 e7e5\ngo depth 7\n";
    const std::string uci_default = searched({}, uci, "bestmove ");
    ASSERT_NE(uci_default.find("info depth 7 "), std::string::npos) << uci_default;
    EXPECT_EQ(searched({"--hash", "33"}, uci, "bestmove "), uci_default);
    const std::string uci_small = searched({"--hash", "1"}, uci, "bestmove ");
    EXPECT_NE(uci_small, uci_default);
    EXPECT_EQ(uci_small, searched({}, "uci\nsetoption name Hash value 1\nposition startpos moves e2e4 e7e5\n"
                                      "go depth 7\n",
                                  "bestmove "));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ADDRESS_SANITIZER = true;  // it reserves more address space than any limit leaves
#else
constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif

TEST(CommandLine, ATableThatCannotBeHadEndsTheProgramWithStatusOne) {
    // A 32-bit program cannot address 32 GiB; the Linux program is held below
    // 1 GiB of address space for the test. Either way nothing starts.
    const std::string name = program_name();
    EngineRun run;
    if (name == "tavrena32") {
        run = run_engine_with({"--hash", "32768"}, "d\n");
    } else if (name == "tavrena" && !UNDER_ADDRESS_SANITIZER && std::getenv("TAVRENA_ENGINE") == nullptr) {
        const std::string limited = "ulimit -v 1000000 && exec " + std::string(TAVRENA_PROGRAM_PATH) + " \"$@\"";
        std::FILE* errors = std::tmpfile();
        ASSERT_NE(errors, nullptr);
        EngineProcess engine = start_program({"sh", "-c", limited, "sh", "--hash", "4096"}, fileno(errors));
        close_input(engine);
        run.status = wait_exit(engine);
        run.output = engine.output;
        std::rewind(errors);
        for (int c; (c = std::fgetc(errors)) != EOF;) run.errors.push_back(static_cast<char>(c));
        std::fclose(errors);
        ASSERT_EQ(run.errors.find("tavrena: --hash "), 0u) << run.errors;
        run.errors.replace(16, 4, "32768");  // one text for both cases below
    } else {
        GTEST_SKIP() << "no size that " << name << " cannot have here";
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, name + ": --hash 32768: not enough memory for the transposition table\n");
}

}  // namespace
