// The network as the user switches it on: UseNetwork and EvalFile under UCI, the
// same options under xboard, --network, --eval-file and bench on the command
// line. A network file that cannot be used is refused in each with one line,
// and the evaluation stays the one in use before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>
#include <unistd.h>

#include "tests/support/engine_process.h"
#include "tests/support/network_file.h"

namespace {

const std::string POSITION = "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8\n";

// The nodes of the last search line at depth 6, and the move.
std::string search_result(const std::string& output) {
    std::string nodes;
    const std::regex line("info depth 6 .* nodes ([0-9]+) ");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) nodes = (*it)[1];
    return nodes + " " + between(output, "bestmove ", "\n");
}

std::string uci_search(const std::vector<std::string>& args, const std::string& settings) {
    return search_result(uci_answers(args, settings + POSITION + "go depth 6\n", 1));
}

// The bad files of the table, written to a folder of their own.
struct BadFile {
    const char* what;
    std::string path;
};
class NetworkFiles : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/tavrena-network-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        const std::vector<std::uint8_t> good = read_file_bytes(TAVRENA_NETWORK_FILE);
        ASSERT_GT(good.size(), NETWORK_HEADER_BYTES);
        std::vector<std::uint8_t> damaged = good, wrong_word = good, version = good, shape = good;
        damaged[good.size() / 2] ^= 0x10;
        wrong_word[1] = 'X';
        put_u32(version, NETWORK_VERSION_AT, 9);
        seal_network_file(version);
        put_u32(shape, NETWORK_HIDDEN_AT, 96);
        seal_network_file(shape);
        const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
            {"empty", {}},
            {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 100)},
            {"wrong-magic", wrong_word},
            {"wrong-version", version},
            {"unknown-shape", shape},
            {"bad-checksum", damaged},
        };
        for (const auto& [name, bytes] : files) {
            const std::string path = dir + "/" + name + ".tvnn";
            ASSERT_TRUE(write_file_bytes(path, bytes));
            bad.push_back({name, path});
        }
        bad.push_back({"a directory", dir});
        bad.push_back({"a missing file", dir + "/missing.tvnn"});
        wide = dir + "/wide.tvnn";
        ASSERT_TRUE(write_file_bytes(wide, make_network_file(256, 1, 8, 11)));
    }
    void TearDown() override {
        for (const BadFile& f : bad)
            if (f.path != dir) std::remove(f.path.c_str());
        std::remove(wide.c_str());
        rmdir(dir.c_str());
    }
    std::string dir, wide;
    std::vector<BadFile> bad;
};

TEST_F(NetworkFiles, RefusedUnderUciAndTheEvaluationStays) {
    const std::string terms = uci_search({}, "");
    const std::string network = uci_search({}, "setoption name UseNetwork value true\n");
    EXPECT_NE(terms, network);
    // An empty EvalFile is the built-in network; a file of another shape is taken.
    EXPECT_EQ(uci_search({}, "setoption name UseNetwork value true\nsetoption name EvalFile value <empty>\n"), network);
    EXPECT_NE(uci_search({}, "setoption name UseNetwork value true\nsetoption name EvalFile value " + wide + "\n"),
              network);
    for (const BadFile& f : bad) {
        const std::string out = uci_answers({}, "setoption name UseNetwork value true\nsetoption name EvalFile value " +
                                                    f.path + "\n" + POSITION + "go depth 6\n", 1);
        EXPECT_EQ(count_of(out, "info string EvalFile not used, the network stays as it was: "), 1) << f.what << out;
        EXPECT_EQ(search_result(out), network) << f.what;
        // After the wide network, a bad file leaves the wide one.
        const std::string kept = uci_search({}, "setoption name UseNetwork value true\nsetoption name EvalFile value " +
                                                    wide + "\nsetoption name EvalFile value " + f.path + "\n");
        EXPECT_EQ(kept, uci_search({}, "setoption name UseNetwork value true\nsetoption name EvalFile value " + wide +
                                           "\n"))
            << f.what;
    }
    // The command line's switches give the same searches.
    EXPECT_EQ(uci_search({"--network"}, ""), network);
    EXPECT_EQ(uci_search({"--eval-file", wide}, ""),
              uci_search({}, "setoption name UseNetwork value true\nsetoption name EvalFile value " + wide + "\n"));
    EXPECT_NE(uci_answers({"--network"}, "", 0).find("option name UseNetwork type check default true"),
              std::string::npos);
}

TEST_F(NetworkFiles, RefusedUnderXboard) {
    for (const BadFile& f : bad) {
        const EngineRun run = run_engine("xboard\nprotover 2\noption UseNetwork=1\noption EvalFile=" + f.path +
                                         "\nprotover 2\nquit\n");
        EXPECT_EQ(count_of(run.output, "\nError ("), 1) << f.what << run.output;
        EXPECT_NE(run.output.find("): option EvalFile\n"), std::string::npos) << f.what << run.output;
        // The second feature list: the network switched on, still the built-in one.
        EXPECT_EQ(count_of(run.output, "feature option=\"UseNetwork -check 1\""), 1) << f.what;
        EXPECT_EQ(count_of(run.output, "feature option=\"EvalFile -file \"\n"), 2) << f.what;
    }
    const EngineRun taken = run_engine("xboard\nprotover 2\noption EvalFile=" + wide + "\nprotover 2\nquit\n");
    EXPECT_EQ(count_of(taken.output, "Error ("), 0) << taken.output;
    EXPECT_EQ(count_of(taken.output, "feature option=\"EvalFile -file " + wide + "\"\n"), 1) << taken.output;
}

TEST_F(NetworkFiles, RefusedOnTheCommandLine) {
    for (const BadFile& f : bad) {
        const EngineRun run = run_engine_with({"--eval-file", f.path}, "quit\n");
        EXPECT_EQ(run.status, 2) << f.what;
        EXPECT_EQ(run.output, "") << f.what;
        EXPECT_EQ(count_of(run.errors, "\n"), 1) << f.what << run.errors;
        EXPECT_NE(run.errors.find(": --eval-file: "), std::string::npos) << f.what << run.errors;
    }
    const EngineRun run = run_engine_with({"--eval-file", wide, "bench", "2"}, "");
    EXPECT_EQ(run.status, 0) << run.errors;
}

// bench [DEPTH]: the node count of the fixed positions, the last line as
// testers' scripts read it; the same with the network switched on.
TEST(NetworkBench, TheProgramsBenchWithAndWithoutTheNetwork) {
    const std::regex last("\n([0-9]+) nodes ([0-9]+) nps\n$");
    std::smatch m;
    const EngineRun terms = run_engine_with({"bench", "3"}, "");
    ASSERT_EQ(terms.status, 0) << terms.errors;
    ASSERT_TRUE(std::regex_search(terms.output, m, last)) << terms.output;
    const std::string terms_nodes = m[1];
    EXPECT_NE(terms.output.find("Nodes searched: " + terms_nodes + "\n"), std::string::npos);
    const EngineRun network = run_engine_with({"--network", "bench", "3"}, "");
    ASSERT_TRUE(std::regex_search(network.output, m, last)) << network.output;
    EXPECT_NE(std::string(m[1]), terms_nodes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"bench", "0"}, {"bench", "x"}, {"bench", "3", "4"}, {"bench", "bench"}}) {
        const EngineRun wrong = run_engine_with(args, "");
        EXPECT_EQ(wrong.status, 2) << args[1];
    }
}

}  // namespace
