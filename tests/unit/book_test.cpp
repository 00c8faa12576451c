// The opening book file: reading Polyglot books, the choice among book moves,
// leaving the book, and files that cannot be used.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/search_fixture.h"

namespace {

const std::string DEBIAN_BOOK = TAVRENA_DEBIAN_BOOK;
constexpr std::uint64_t START_KEY = 0x463b96181691fc9cu;

int count_of(const std::string& text, const std::string& needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// A file in the test's scratch directory.
std::string scratch(const std::string& name) {
    return testing::TempDir() + "tavrena-book-" + std::to_string(getpid()) + "-" + name;
}

struct Record {
    std::uint64_t key;
    std::uint16_t move, weight;
};

// A Polyglot move: squares as "e2", promotion 0 none .. 4 queen.
std::uint16_t polyglot_move(const char* from, const char* to, int promotion = 0) {
    auto square = [](const char* s) { return (s[1] - '1') * 8 + (s[0] - 'a'); };
    return static_cast<std::uint16_t>(promotion << 12 | square(from) << 6 | square(to));
}

std::string write_book(const std::string& name, const std::vector<Record>& records) {
    const std::string path = scratch(name);
    std::ofstream out(path, std::ios::binary);
    for (const Record& r : records) {
        unsigned char bytes[16] = {};
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(r.key >> (56 - 8 * i));
        bytes[8] = static_cast<unsigned char>(r.move >> 8), bytes[9] = static_cast<unsigned char>(r.move);
        bytes[10] = static_cast<unsigned char>(r.weight >> 8), bytes[11] = static_cast<unsigned char>(r.weight);
        out.write(reinterpret_cast<const char*>(bytes), 16);
    }
    return path;
}

class Book : public SearchTest {
   protected:
    void TearDown() override {
        printed_by([] { book_open(""); });
        book_enabled = 1;
        book_best = 0;
        book_seed(0);
        SearchTest::TearDown();
    }
    // Opens path as the book; returns what that printed.
    static std::string open(const std::string& path, int expect = 1) {
        int result = -1;
        const std::string out = printed_by([&] { result = book_open(path.c_str()); });
        EXPECT_EQ(result, expect) << path << ": " << out;
        return out;
    }
    // A new game and the coordinate moves of line played in it.
    static void play_line(const char* line) {
        new_game();
        char moves[256];
        std::snprintf(moves, sizeof moves, "%s", line);
        for (char* m = std::strtok(moves, " "); m; m = std::strtok(nullptr, " ")) ASSERT_EQ(parse_move(m), 1) << m;
    }
    // The book's moves here as "e2e4:7 a2a4:3", in the file's order; "fault" for -1.
    static std::string book_moves_text() {
        pos.ply = 0;
        generate_moves();
        std::array<BookMove, BOOK_MOVES_MAX> moves;
        const int count = book_file_moves(moves);
        if (count < 0) return "fault";
        std::string text;
        for (int i = 0; i < count; ++i) {
            char buf[16];
            xboard_move_text(move_stack[ply_start[0] + moves[i].root_index], buf);
            text += (i ? " " : "") + std::string(buf) + ":" + std::to_string(moves[i].weight);
        }
        return text;
    }
    // The move think's book lookup chooses here ("e2e4"), or "" for none.
    static std::string book_choice() {
        pos.ply = 0;
        generate_moves();
        const int index = book_move_index();
        char buf[16];
        return index < 0 ? "" : xboard_move_text(move_stack[ply_start[0] + index], buf);
    }
};

// A book that Debian's polyglot makes from tests/data/book-games.pgn holds the
// moves of those games with the weights their results give (2 a win and 1 a
// draw of the side that moved, summed): castling written as the king taking
// its rook, promotions, and an en-passant capture under its own key.
TEST_F(Book, MadeByPolyglotFromAPgn) {
    const std::string bin = scratch("games.bin");
    const std::string command = std::string(TAVRENA_POLYGLOT) + " make-book -pgn " +
                                test_data_path("book-games.pgn") + " -bin " + bin + " -min-game 1 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << " (tools/install-deps.sh book installs polyglot)";
    ASSERT_EQ(open(bin), "");
    struct Case {
        const char* line;
        const char* moves;
    };
    for (const Case& c : {
             Case{"", "e2e4:7 a2a4:3"},
             Case{"e2e4", "e7e6:2 c7c5:1"},
             Case{"e2e4 e7e5", "g1f3:4"},
             Case{"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", "e1g1:2"},
             Case{"e2e4 e7e6 d2d4 d7d5 e4d5 e6d5 g1f3 g8f6 f1e2 f8e7 b1c3", "e8g8:2"},
             Case{"e2e4 g8f6 e4e5 d7d5", "e5d6:2"},
             Case{"a2a4 b7b5 a4b5 c7c6 b5c6 d8b6 c6d7 e8d8", "d7c8q:2 d7c8n:1"},
             Case{"d2d4", ""},
             Case{"e2e4 c7c5 g1f3 b8c6", ""},
         }) {
        play_line(c.line);
        EXPECT_EQ(book_moves_text(), c.moves) << c.line;
        EXPECT_EQ(position_fault_text(), "");
    }
    std::remove(bin.c_str());
}

// Debian's gnuchess-book: every move of the starting position is legal, and the
// file's heaviest is 1. e4. A line of heaviest moves stays in the book.
TEST_F(Book, DebiansBook) {
    ASSERT_EQ(open(DEBIAN_BOOK), "") << "tools/install-deps.sh book installs gnuchess-book";
    new_game();
    const std::string start = book_moves_text();
    EXPECT_EQ(start.substr(0, 19), "e2e4:12135 d2d4:112") << start;
    EXPECT_EQ(count_of(start, ":"), 13);
    book_best = 1;
    for (int ply = 0; ply < 10; ++ply) {
        const std::string move = book_choice();
        ASSERT_NE(move, "") << "ply " << ply;
        char text[8];
        std::snprintf(text, sizeof text, "%s", move.c_str());
        ASSERT_EQ(parse_move(text), 1) << move;
    }
    EXPECT_EQ(position_fault_text(), "");
}

// Draws in proportion to the weights, the same for the same seed; BookBest
// takes the heaviest; weight 0 is never played.
TEST_F(Book, TheChoice) {
    ASSERT_EQ(open(write_book("weights.bin", {{START_KEY, polyglot_move("e2", "e4"), 3},
                                               {START_KEY, polyglot_move("d2", "d4"), 1},
                                               {START_KEY, polyglot_move("c2", "c4"), 0}})),
              "");
    new_game();
    auto draws = [](std::uint32_t seed) {
        book_seed(seed);
        std::string seen;
        for (int i = 0; i < 400; ++i) seen += book_choice()[0];
        return seen;
    };
    const std::string first = draws(7);
    EXPECT_EQ(draws(7), first);
    EXPECT_NE(draws(8), first);
    EXPECT_EQ(count_of(first, "c"), 0);
    EXPECT_NEAR(count_of(first, "e"), 300, 40);
    EXPECT_NEAR(count_of(first, "d"), 100, 40);
    book_best = 1;
    EXPECT_EQ(draws(9), std::string(400, 'e'));
}

// Once a position is not in the book the game goes on without it, even when a
// later position is in it, and also when the same game is set up again move by
// move (as UCI sends it); a take-back to before it, or a new game, looks again.
// No book in analysis, while pondering, or with OwnBook off (not even the
// built-in replies).
TEST_F(Book, WhenTheBookIsAsked) {
    ASSERT_EQ(open(write_book("one.bin", {{START_KEY, polyglot_move("e2", "e4"), 1}})), "");
    play_line("");
    EXPECT_EQ(book_choice(), "e2e4");
    play_line("g1f3");
    EXPECT_EQ(book_choice(), "");  // left the book
    char back_and_forth[] = "g8f6", out[] = "f3g1", in[] = "f6g8";
    for (char* move : {back_and_forth, out, in}) ASSERT_EQ(parse_move(move), 1);
    EXPECT_EQ(book_choice(), "");  // the starting position again, but this game has left the book
    play_line("g1f3 g8f6 f3g1 f6g8");
    EXPECT_EQ(book_choice(), "");  // the same game, set up again
    for (int i = 0; i < 4; ++i) unmake_move();
    EXPECT_EQ(book_choice(), "e2e4");  // taken back to before the exit
    new_game();
    EXPECT_EQ(book_choice(), "e2e4");
    setup_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(book_choice(), "e2e4");  // a position set up from FEN is looked up too
    analyze_mode = 1;
    EXPECT_EQ(book_choice(), "");
    analyze_mode = 0;
    pondering = 1;
    EXPECT_EQ(book_choice(), "");
    pondering = 0;
    book_enabled = 0;
    EXPECT_EQ(book_choice(), "");
    printed_by([] { book_open(""); });
    new_game();
    EXPECT_EQ(book_choice(), "");  // OwnBook off: no built-in reply either
    book_enabled = 1;
    EXPECT_EQ(book_choice(), "d2d4");  // no file: the built-in replies
}

// A file that cannot be used: one message naming it, in the words of the mode,
// and the engine searches (no book move, no built-in reply).
TEST_F(Book, BadFiles) {
    mkdir(scratch("directory").c_str(), 0700);
    const std::string short_file = scratch("short.bin");
    std::ofstream(short_file, std::ios::binary) << std::string(17, 'x');
    struct Case {
        std::string path;
        const char* english;
        bool opens;  // the fault shows only when the position is looked up
    };
    std::vector<Case> cases = {
        {scratch("missing.bin"), "not found", false},
        {scratch("directory"), "is not a file", false},
        {short_file, "its size, 17 bytes, is not a multiple of 16", false},
        {write_book("order.bin", {{9, 1, 1}, {START_KEY, 1, 1}, {5, 1, 1}}),
         "its records are out of key order at record 3", false},
        {write_book("illegal.bin", {{START_KEY, polyglot_move("e2", "e4"), 1}, {START_KEY, polyglot_move("e2", "e5"), 1}}),
         "its move e2e5 is not legal in this position", true},
        {write_book("castle.bin", {{START_KEY, polyglot_move("e1", "h1"), 1}}),
         "its move e1h1 is not legal in this position", true},
        {write_book("promotion.bin", {{START_KEY, polyglot_move("e2", "e4", 4), 1}}),
         "its move e2e4q is not legal in this position", true},
    };
    if (geteuid() != 0) {  // root reads any file
        const std::string locked = write_book("locked.bin", {{START_KEY, 1, 1}});
        chmod(locked.c_str(), 0);
        cases.push_back({locked, "cannot be read", false});
    }
    for (const Case& c : cases) {
        xboard_mode = 1;
        std::string out = open(c.path, c.opens ? 1 : 0);
        new_game();
        max_depth = 2;
        out += printed_by([] { think(); });
        EXPECT_EQ(out.find("tellusererror Opening book " + c.path + ": " + c.english + "; playing without a book\n"),
                  0u)
            << out;
        EXPECT_EQ(count_of(out, "tellusererror"), 1) << out;
        EXPECT_EQ(count_of(out, "book move"), 0) << out;
        EXPECT_EQ(count_of(out, "\nmove "), 1) << out;
        EXPECT_EQ(pos.history_count, 1);
        EXPECT_GT(nodes, 0) << c.path;  // searched, not the built-in d2d4
        EXPECT_EQ(position_fault_text(), "");
    }
    // At the console the same in Spanish.
    xboard_mode = 0;
    EXPECT_EQ(open(short_file, 0),
              "\n Libro de aperturas " + short_file +
                  ": su tamaño, 17 bytes, no es múltiplo de 16; se juega sin libro.\n");
    rmdir(scratch("directory").c_str());
}

}  // namespace
