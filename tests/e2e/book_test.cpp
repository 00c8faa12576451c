// The opening book from a file, through the program's front ends: games with
// Debian's book (gnuchess-book), and files that cannot be used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

const std::string DEBIAN_BOOK = TAVRENA_DEBIAN_BOOK;

// The moves of the starting position in Debian's book.bin and their weights
// (of 30797 in all), as the file holds them.
const std::map<std::string, int> DEBIAN_FIRST_MOVES = {
    {"e2e4", 12135}, {"d2d4", 11257}, {"g1f3", 3745}, {"c2c4", 3294}, {"g2g3", 243}, {"b2b3", 38}, {"f2f4", 35},
    {"b1c3", 16},    {"b2b4", 16},    {"e2e3", 7},    {"d2d3", 5},    {"g2g4", 4},    {"a2a3", 2},
};

std::string scratch(const std::string& name) {
    return testing::TempDir() + "tavrena-e2e-book-" + std::to_string(getpid()) + "-" + name;
}

// A book file of records (key, Polyglot move, weight).
std::string write_book(const std::string& name, const std::vector<std::array<std::uint64_t, 3>>& records) {
    const std::string path = scratch(name);
    std::ofstream out(path, std::ios::binary);
    for (const auto& [key, move, weight] : records) {
        unsigned char bytes[16] = {};
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(key >> (56 - 8 * i));
        bytes[8] = static_cast<unsigned char>(move >> 8), bytes[9] = static_cast<unsigned char>(move);
        bytes[10] = static_cast<unsigned char>(weight >> 8), bytes[11] = static_cast<unsigned char>(weight);
        out.write(reinterpret_cast<const char*>(bytes), 16);
    }
    return path;
}

constexpr std::uint64_t START_KEY = 0x463b96181691fc9cu;
constexpr std::uint64_t E2E5 = 1 << 9 | 4 << 6 | 4 << 3 | 4;  // from e2 (row 1, file 4) to e5

struct PlayedMove {
    std::string move;  // "e2e4"
    int weight;        // its weight when it came from the book, else -1
};

// The next move line after from, and the book note just before it. False when
// none came within the time.
bool next_move(EngineProcess& engine, std::size_t& from, PlayedMove& played) {
    static const std::regex MOVE("(0 0 0 0 book move, weight ([0-9]+) of [0-9]+\n)?move ([a-h][1-8][a-h][1-8][nbrq]?)  \n");
    if (!wait_for(engine, "move ", 60000, from) || !wait_for(engine, "  \n", 60000, engine.output.find("move ", from)))
        return false;
    std::smatch m;
    const std::string rest = engine.output.substr(from);
    if (!std::regex_search(rest, m, MOVE)) return false;
    played = PlayedMove{m[3], m[1].matched ? std::stoi(m[2]) : -1};
    from += static_cast<std::size_t>(m.position(0) + m.length(0));
    return true;
}

// An engine game through the xboard protocol: two processes, each told the
// book and the seed as an interface does, white searching after "go" and black
// answering, each move passed to the other side. plies moves; every one must be
// taken by the other side without a complaint.
std::vector<PlayedMove> xboard_book_game(int seed, int plies) {
    const std::string setup = "xboard\nprotover 2\noption BookFile=" + DEBIAN_BOOK + "\noption BookRandom=" +
                              std::to_string(seed) + "\nnew\nsd 3\n";
    EngineProcess side[2] = {start_engine(), start_engine()};
    std::size_t read_from[2] = {0, 0};
    for (EngineProcess& e : side) {
        send(e, setup + "ping 1\n");
        EXPECT_TRUE(wait_for(e, "pong 1\n"));
    }
    for (int i = 0; i < 2; ++i) read_from[i] = side[i].output.size();
    send(side[0], "go\n");
    std::vector<PlayedMove> game;
    for (int ply = 0; ply < plies; ++ply) {
        EngineProcess& mover = side[ply % 2];
        PlayedMove played;
        if (!next_move(mover, read_from[ply % 2], played)) {
            ADD_FAILURE() << "no move at ply " << ply << ":\n" << mover.output;
            break;
        }
        game.push_back(played);
        send(side[1 - ply % 2], played.move + "\n");
    }
    for (int i = 0; i < 2; ++i) {
        send(side[i], "quit\n");
        wait_exit(side[i]);
        const std::string said = side[i].output.substr(side[i].output.find("feature"));
        EXPECT_EQ(said.find("Error"), std::string::npos) << said;
        EXPECT_EQ(said.find("Illegal"), std::string::npos) << said;
        EXPECT_EQ(said.find("tellusererror"), std::string::npos) << said;
        EXPECT_EQ(side[i].status, 0);
    }
    return game;
}

std::string moves_text(const std::vector<PlayedMove>& game) {
    std::string text;
    for (const PlayedMove& m : game) text += m.move + (m.weight >= 0 ? "* " : " ");
    return text;
}

// What a game with Debian's book must show: the first move with the weight the
// file gives it, the first plies all from the book, and once a player has
// searched, no book move of that player again (players: 1 when one engine
// plays both sides, 2 for two engines). Returns true when the game left the book.
bool check_book_game(const std::vector<PlayedMove>& game, std::size_t plies, int players) {
    const std::string text = moves_text(game);
    EXPECT_EQ(game.size(), plies) << text;
    if (game.empty() || !DEBIAN_FIRST_MOVES.count(game[0].move)) {
        ADD_FAILURE() << "not a first move of the book: " << text;
        return false;
    }
    EXPECT_EQ(game[0].weight, DEBIAN_FIRST_MOVES.at(game[0].move)) << text;
    for (std::size_t ply = 0; ply < 4 && ply < game.size(); ++ply)
        EXPECT_GE(game[ply].weight, 0) << "ply " << ply << ": " << text;
    bool any_left = false;
    for (int player = 0; player < players; ++player) {
        bool left = false;
        for (std::size_t ply = static_cast<std::size_t>(player); ply < game.size(); ply += players) {
            if (left) {
                EXPECT_LT(game[ply].weight, 0) << "back in the book at ply " << ply << ": " << text;
            }
            left = left || game[ply].weight < 0;
        }
        any_left = any_left || left;
    }
    return any_left;
}

// Four games, of seeds a, b, c and a again: each sound, the first and the last
// alike, not all alike, and at least one that leaves the book.
template <typename PlayGame>
void book_games(std::initializer_list<int> seeds, std::size_t plies, int players, PlayGame play) {
    std::vector<std::string> games;
    int left = 0;
    for (int seed : seeds) {
        const std::vector<PlayedMove> game = play(seed);
        if (check_book_game(game, plies, players)) ++left;
        games.push_back(moves_text(game));
    }
    EXPECT_EQ(games.back(), games.front());
    EXPECT_TRUE(games[1] != games[0] || games[2] != games[0]) << games[0];
    EXPECT_GE(left, 1) << "no game left the book in " << plies << " plies: " << games[0];
}

// An xboard game with Debian's book: the opening comes from the book, each
// engine leaves it for good, the same seed gives the same game.
TEST(BookXboard, GamesWithDebiansBook) {
    book_games({11, 12, 13, 11}, 40, 2, [](int seed) { return xboard_book_game(seed, 40); });
}

// A console game: the engine plays both sides (auto, 30 plies at depth 3) with
// Debian's book and a seed. Its first replies come from the book, noted after
// the move with their weights, and a second engine takes every move in
// two-player entry. The same seed gives the same game.
std::vector<PlayedMove> console_book_game(int seed) {
    EngineProcess engine = start_engine({"--book", DEBIAN_BOOK, "--book-seed", std::to_string(seed)});
    send(engine, "n\n13\n3\n");
    EXPECT_TRUE(wait_for(engine, "Ply: "));
    const std::size_t before_auto = engine.output.size();
    send(engine, "auto\n");
    EXPECT_TRUE(wait_for(engine, "Su jugada: ", 120000, before_auto));
    send(engine, "q\n");
    wait_exit(engine);
    static const std::regex MOVE("Mi jugada: [PCATDR]([a-h][1-8])[-x]([a-h][1-8])([CATD]?)(  \\(libro, peso ([0-9]+) de [0-9]+\\))?");
    std::vector<PlayedMove> game;
    std::string replay = "dos\n";
    for (std::sregex_iterator m(engine.output.begin(), engine.output.end(), MOVE), end; m != end; ++m) {
        static const std::string PROMOTION = "CATD", CODE = "nbrq";
        const std::string promotion = (*m)[3].length() ? std::string(1, CODE[PROMOTION.find((*m)[3].str())]) : "";
        game.push_back(PlayedMove{(*m)[1].str() + (*m)[2].str() + promotion, (*m)[5].matched ? std::stoi((*m)[5]) : -1});
        replay += game.back().move + "\n";
    }
    EXPECT_EQ(engine.output.find("Libro de aperturas"), std::string::npos) << engine.output;
    const EngineRun check = run_engine(replay + "q\n");
    EXPECT_EQ(check.output.find("Jugada ilegal"), std::string::npos) << replay;
    return game;
}

TEST(BookConsole, GamesWithDebiansBook) {
    book_games({21, 22, 23, 21}, 30, 1, console_book_game);
}

// A UCI game: one engine plays both sides, sent the whole game before every
// move as interfaces do, with Debian's book and a seed as options.
std::vector<PlayedMove> uci_book_game(int seed, int plies) {
    EngineProcess engine = start_engine();
    send(engine, "uci\nsetoption name BookFile value " + DEBIAN_BOOK + "\nsetoption name BookRandom value " +
                     std::to_string(seed) + "\nucinewgame\nisready\n");
    EXPECT_TRUE(wait_for(engine, "readyok\n"));
    static const std::regex BEST("bestmove ([a-h][1-8][a-h][1-8][nbrq]?)");
    static const std::regex NOTE("info string book move, weight ([0-9]+) of [0-9]+\n");
    std::vector<PlayedMove> game;
    std::string moves;
    for (int ply = 0; ply < plies; ++ply) {
        const std::size_t from = engine.output.size();
        send(engine, "position startpos" + (moves.empty() ? "" : " moves" + moves) + "\ngo depth 3\n");
        if (!wait_for(engine, "bestmove ", 60000, from) || !wait_for(engine, "\n", 60000, engine.output.find("bestmove ", from))) {
            ADD_FAILURE() << "no bestmove at ply " << ply << ":\n" << engine.output;
            break;
        }
        const std::string answer = engine.output.substr(from);
        std::smatch best, note;
        if (!std::regex_search(answer, best, BEST)) break;
        const bool from_book = std::regex_search(answer, note, NOTE);
        game.push_back(PlayedMove{best[1], from_book ? std::stoi(note[1]) : -1});
        moves += " " + game.back().move;
    }
    send(engine, "quit\n");
    EXPECT_EQ(wait_exit(engine), 0);
    EXPECT_EQ(engine.output.find("Illegal"), std::string::npos) << engine.output;
    EXPECT_EQ(engine.output.find("Opening book"), std::string::npos) << engine.output;
    return game;
}

TEST(BookUci, GamesWithDebiansBook) {
    book_games({31, 32, 33, 31}, 40, 1, [](int seed) { return uci_book_game(seed, 40); });
}

// A file that cannot be used: one message naming it, in the words of the mode
// (the console's Spanish line, xboard's tellusererror, UCI's info string), and
// the engine searches its move (a depth-6 search, no book note).
TEST(BookFiles, BadFilesAreReportedAndTheEngineSearches) {
    const std::string directory = scratch("directory");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    const std::string short_file = scratch("short.bin");
    std::ofstream(short_file, std::ios::binary) << std::string(40, 'x');
    struct Case {
        std::string path;
        std::string english, spanish;
    };
    const std::vector<Case> cases = {
        {scratch("missing.bin"), "not found", "no existe"},
        {directory, "is not a file", "no es un fichero"},
        {short_file, "its size, 40 bytes, is not a multiple of 16", "su tamaño, 40 bytes, no es múltiplo de 16"},
        {write_book("order.bin", {{START_KEY, E2E5, 1}, {7, E2E5, 1}}), "its records are out of key order at record 2",
         "sus registros no van en orden de clave (registro 2)"},
        {write_book("illegal.bin", {{START_KEY, E2E5, 1}}), "its move e2e5 is not legal in this position",
         "su jugada e2e5 no es legal en esta posición"},
    };
    for (const Case& c : cases) {
        // xboard: the file named by the option, then a game.
        const EngineRun run =
            run_engine("xboard\nprotover 2\noption BookFile=" + c.path + "\nnew\nsd 6\ngo\n", 120000);
        const std::string message = "tellusererror Opening book " + c.path + ": " + c.english + "; playing without a book\n";
        EXPECT_EQ(count_of(run.output, message), 1) << run.output;
        EXPECT_EQ(count_of(run.output, "tellusererror"), 1) << run.output;
        const std::string search = run.output.substr(run.output.find(message));
        EXPECT_TRUE(std::regex_search(search, std::regex("\n6 +-?[0-9]+ [0-9]+ [0-9]+ .*\nmove [a-h][1-8][a-h][1-8]  \n")))
            << search;
        EXPECT_EQ(search.find("book move"), std::string::npos);

        // The console: the file named on the command line, then go. Input stays
        // open while the engine thinks (a waiting line would end the search).
        EngineProcess engine = start_engine({"--book", c.path});
        send(engine, "n\n13\n6\ngo\n");
        EXPECT_TRUE(wait_for(engine, "Total_nodos", 120000));
        send(engine, "q\n");
        wait_exit(engine);
        const std::string said = "\n Libro de aperturas " + c.path + ": " + c.spanish + "; se juega sin libro.\n";
        EXPECT_EQ(count_of(engine.output, said), 1) << engine.output;
        EXPECT_EQ(count_of(engine.output, "Libro de aperturas"), 1) << engine.output;
        EXPECT_NE(engine.output.find(" 6)  "), std::string::npos) << engine.output;  // the thinking line
        EXPECT_EQ(engine.output.find("(libro"), std::string::npos) << engine.output;
        EXPECT_EQ(engine.status, 1);

        // UCI: the file named by the option, then a search.
        EngineProcess uci = start_engine();
        send(uci, "uci\nsetoption name BookFile value " + c.path + "\nposition startpos\ngo depth 6\n");
        EXPECT_TRUE(wait_for(uci, "bestmove ", 120000));
        send(uci, "quit\n");
        wait_exit(uci);
        const std::string info = "info string Opening book " + c.path + ": " + c.english + "; playing without a book\n";
        EXPECT_EQ(count_of(uci.output, info), 1) << uci.output;
        EXPECT_EQ(count_of(uci.output, "Opening book"), 1) << uci.output;
        EXPECT_NE(uci.output.find("info depth 6 "), std::string::npos) << uci.output;
        EXPECT_EQ(uci.output.find("book move"), std::string::npos) << uci.output;
    }
    rmdir(directory.c_str());
}

}  // namespace
