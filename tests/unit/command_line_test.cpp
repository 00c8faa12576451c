// The command line: argument vectors and what each one sets, prints and returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend.h"

namespace {

// What one call leaves behind. The tests expect status to be COMMAND_LINE_RUN when the program
// should start, 0 after help or the version, and 2 after a mistake; the two streams are kept apart
// so that a message on the wrong one shows up.
struct Reading {
    int status;
    std::string output, errors;
};

// read_command_line on "tavrena" followed by args, its two output streams caught.
Reading read_arguments(const std::vector<const char*>& args, const char* program = "tavrena") {
    // The program name takes slot 0, so argc is one more than the number of args. No null pointer
    // follows the last argument, so argc alone marks the end. The vector dies on return, but the
    // strings are literals in the tests, so a pointer to one of them stays valid for later checks.
    std::vector<const char*> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    // Both captures must start before the call. GoogleTest allows one capture per stream at a
    // time, so each has to be ended before the next call of this helper.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = read_command_line(static_cast<int>(argv.size()), argv.data());
    // Fetching the text also ends the capture and gives the stream back, which is why both are
    // fetched even when a test looks at one of them.
    Reading reading{status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    return reading;
}

// Failure label for a vector. The brackets keep spaces and argument borders visible: "--hash" and
// " 12" become "[--hash][ 12]", and an empty vector gives an empty label.
std::string shown(const std::vector<const char*>& args) {
    std::string text;
    for (const char* a : args) text += std::string("[") + a + "]";
    return text;
}

// The settings are globals that outlive a test, so the fixture reads an empty vector after each
// one; the first row of the good cases pins what that yields.
class CommandLine : public testing::Test {
  protected:
    // Later tests see the defaults again, as a program started without options.
    void TearDown() override { read_arguments({}); }
};

TEST_F(CommandLine, GoodVectorsSetTheirSettingsAndStartTheProgram) {
    struct Case {
        std::vector<const char*> args;
        std::int32_t hash_mib;
        const char* book_file;  // nullptr: none
        std::int32_t book_seed;
    };
    // The numbers cover both ends of the hash range, 1 and 32768. A leading zero does not mean
    // octal: "064" has to give 64, where octal would give 52.
    const Case cases[] = {
        {{}, 32, nullptr, BOOK_SEED_NONE},
        {{"--hash", "64"}, 64, nullptr, BOOK_SEED_NONE},
        {{"--hash=1"}, 1, nullptr, BOOK_SEED_NONE},
        {{"--hash", "32768"}, 32768, nullptr, BOOK_SEED_NONE},
        {{"--hash", "064"}, 64, nullptr, BOOK_SEED_NONE},
        {{"--hash", "8", "--hash=16"}, 16, nullptr, BOOK_SEED_NONE},  // the last one counts
        {{"--book", "book.bin"}, 32, "book.bin", BOOK_SEED_NONE},
        {{"--book=my books/a=b.bin"}, 32, "my books/a=b.bin", BOOK_SEED_NONE},  // only the first '=' splits
        {{"--book", "-"}, 32, "-", BOOK_SEED_NONE},       // a value is the next argument, whatever it is
        {{"--book-seed", "0"}, 32, nullptr, 0},
        {{"--book-seed=2147483647"}, 32, nullptr, 2147483647},
        {{"--hash", "128", "--book", "b.bin", "--book-seed", "7"}, 128, "b.bin", 7},
        {{"--"}, 32, nullptr, BOOK_SEED_NONE},
    };
    for (const Case& c : cases) {
        // Without these other values first, the rows that expect defaults would pass even if a
        // read left old settings alone: 2 and "old.bin" are expected by no row.
        read_arguments({"--hash", "2", "--book", "old.bin", "--book-seed", "3"});  // each read starts afresh
        const Reading reading = read_arguments(c.args);
        const std::string args = shown(c.args);
        EXPECT_EQ(reading.status, COMMAND_LINE_RUN) << args;
        // The joined text is empty only if both streams are, so a good vector must print nothing
        // at all.
        EXPECT_EQ(reading.output + reading.errors, "") << args;
        EXPECT_EQ(command_line_hash_mib, c.hash_mib) << args;
        // EXPECT_STREQ takes null pointers: two nulls are equal and a null differs from any
        // string, even an empty one, so rows without a book need no special case.
        EXPECT_STREQ(command_line_book_file, c.book_file) << args;
        EXPECT_EQ(command_line_book_seed, c.book_seed) << args;
    }
}

TEST_F(CommandLine, BadVectorsNameTheProblemAndExitWithTwo) {
    struct Case {
        std::vector<const char*> args;
        const char* problem;  // the first line on standard error, after "tavrena: "
    };
    // A number too large for 64 bits must still be reported as out of range, with its digits as
    // typed, and not as something that is no number. 2147483648 is one more than a signed 32-bit
    // integer holds.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--Hash", "3"}, "unknown option '--Hash'"},  // spelt exactly
        {{"--has", "3"}, "unknown option '--has'"},    // no abbreviations
        {{"-hash", "3"}, "unknown option '-hash'"},
        {{"xboard"}, "unexpected argument 'xboard'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--", "--hash"}, "unexpected argument '--hash'"},
        {{"--hash"}, "option '--hash' needs a value (N)"},
        {{"--hash="}, "option '--hash' needs a value (N)"},
        {{"--book"}, "option '--book' needs a value (FILE)"},
        {{"--book="}, "option '--book' needs a value (FILE)"},
        {{"--book-seed"}, "option '--book-seed' needs a value (N)"},
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--version=1"}, "option '--version' takes no value"},
        {{"--hash", "0"}, "--hash: 0 is out of range (1 to 32768)"},
        {{"--hash", "32769"}, "--hash: 32769 is out of range (1 to 32768)"},
        {{"--hash=-1"}, "--hash: -1 is out of range (1 to 32768)"},
        {{"--hash", "99999999999999999999"}, "--hash: 99999999999999999999 is out of range (1 to 32768)"},
        {{"--hash", "abc"}, "--hash: 'abc' is not a number"},
        {{"--hash", "12abc"}, "--hash: '12abc' is not a number"},
        {{"--hash", " 12"}, "--hash: ' 12' is not a number"},
        {{"--hash", "1e3"}, "--hash: '1e3' is not a number"},
        {{"--hash", "-"}, "--hash: '-' is not a number"},
        {{"--book-seed", "-x"}, "--book-seed: '-x' is not a number"},
        {{"--book-seed", "-1"}, "--book-seed: -1 is out of range (0 to 2147483647)"},
        {{"--book-seed", "2147483648"}, "--book-seed: 2147483648 is out of range (0 to 2147483647)"},
        {{"--hash", "64", "--hash", "0"}, "--hash: 0 is out of range (1 to 32768)"},
        {{"--hash", "0", "--help"}, "--hash: 0 is out of range (1 to 32768)"},  // the first mistake ends it
    };
    for (const Case& c : cases) {
        const Reading reading = read_arguments(c.args);
        const std::string args = shown(c.args);
        EXPECT_EQ(reading.status, 2) << args;
        EXPECT_EQ(reading.output, "") << args;
        // The whole text is compared, so a second complaint or a missing hint fails too. In the
        // row with "--hash 64 --hash 0" the good first value does not hide the bad second one.
        EXPECT_EQ(reading.errors, std::string("tavrena: ") + c.problem +
                                      "\nTry 'tavrena --help' for more information.\n")
            << args;
    }
}

TEST_F(CommandLine, HelpAndVersionPrintOnStandardOutputAndExitWithZero) {
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"--help"}, {"-h"}, {"--hash", "64", "--help"}, {"--help", "--bogus"}}) {
        const Reading reading = read_arguments(args);
        EXPECT_EQ(reading.status, 0) << shown(args);
        EXPECT_EQ(reading.errors, "") << shown(args);
        EXPECT_EQ(reading.output.rfind("Usage: tavrena [OPTION]... [bench [DEPTH]]\n", 0), 0u) << shown(args);
    }
    // Every option of the usage, with its value and its limits.
    const std::string usage = read_arguments({"--help"}).output;
    for (const char* row : {"\n  --hash N          MiB of the transposition table (1 to 32768; default 32)\n",
                            "\n  --book FILE       opening book file (Polyglot format); default: none\n",
                            "\n  --book-seed N     seed of the book's random choice\n"
                            "                    (0 to 2147483647; default: 0, a seed from the clock)\n",
                            "\n  --network         evaluate with the trained network at full strength\n",
                            "\n  -h, --help        print this help and exit\n",
                            "\n  --version         print the version and exit\n"})
        EXPECT_NE(usage.find(row), std::string::npos) << row;
    // No usage line is wider than a terminal.
    for (std::size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LT(end - start, 80u) << usage.substr(start, end - start);

    const Reading version = read_arguments({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "Tavrena II 1.30\n");
    EXPECT_EQ(version.errors, "");
}

TEST_F(CommandLine, TheProgramIsNamedAsItWasStarted) {
    struct Case {
        const char* argv0;
        const char* name;
    };
    for (const Case& c : {Case{"/usr/games/tavrena", "tavrena"}, Case{"C:\\Games\\tavrena64.exe", "tavrena64"},
                          Case{"Z:/build/win32/tavrena32.EXE", "tavrena32"}, Case{"", "tavrena"}}) {
        const Reading help = read_arguments({"--help"}, c.argv0);
        EXPECT_EQ(help.output.rfind(std::string("Usage: ") + c.name + " [OPTION]... [bench [DEPTH]]\n", 0), 0u) << c.argv0;
        const Reading mistake = read_arguments({"--bogus"}, c.argv0);
        EXPECT_EQ(mistake.errors, std::string(c.name) + ": unknown option '--bogus'\nTry '" + c.name +
                                      " --help' for more information.\n")
            << c.argv0;
    }
}

}  // namespace
