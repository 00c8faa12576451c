// tests/fuzz/book_fuzz.cpp: the opening-book reader on arbitrary bytes. The input
// is written out as the book file and named, then the book is asked along a line
// from the starting position and from a few set-up positions that castle, take en
// passant and promote. Every move the book gives must be legal where it is given,
// the position must be sound after each, and the reader must never read or seek
// outside the file (the harness wraps the stdio calls to see each access).
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend.h"
#include "position/position.h"
#include "search/search.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The book file, written afresh for each input: a file in memory (memfd), named
// through /proc so the reader opens it as any other file.
int book_fd = -1;
char book_name[64];
long book_bytes = 0;  // its size

// Positions whose book moves are special: both sides' castling, an en-passant
// capture, promotions for both sides.
constexpr const char* SET_UP[] = {
    "r3k2r/pppq1ppp/2n2n2/3pp3/1b1PP1b1/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 8",
    "r3k2r/pppq1ppp/2n2n2/3pp3/1b1PP1b1/2N2N2/PPPQ1PPP/R3K2R b KQkq - 0 8",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "n1n5/1P4k1/8/8/8/8/6Kp/8 w - - 0 1",
    "n1n5/1P4k1/8/8/8/8/6Kp/8 b - - 0 1",
};
constexpr int LINE_PLIES = 10;  // book moves followed from each position

[[noreturn]] void fail(const char* what) {
    std::fflush(stdout);
    std::fprintf(stderr, "book reader: %s\n", what);
    std::abort();
}

// Every move the file gives here is one of the root list's legal moves.
void check_file_moves() {
    static std::array<BookMove, BOOK_MOVES_MAX> moves;
    const int count = book_file_moves(moves);
    if (count < -1 || count > BOOK_MOVES_MAX) fail("book_file_moves counted out of range");
    const int root_moves = ply_start[1] - ply_start[0];
    for (int i = 0; i < count; ++i) {
        const int index = moves[static_cast<std::size_t>(i)].root_index;
        if (index < 0 || index >= root_moves) fail("a book move outside the root list");
        make_move(ply_start[0] + index);
        const bool legal = last_move_legal();
        unmake_move();
        if (!legal) fail("a book move that leaves the king in check");
        fuzz_check("a book move and its take-back");
    }
}

// Follows the book from the current position as think does: the root list at
// ply 0, the book's choice, the move played.
void follow_book() {
    for (int ply = 0; ply < LINE_PLIES; ++ply) {
        pos.ply = 0;
        generate_moves();
        check_file_moves();
        const int index = book_move_index();
        if (index < 0) return;
        if (index >= ply_start[1] - ply_start[0]) fail("book_move_index outside the root list");
        make_move(ply_start[0] + index);
        if (!last_move_legal()) fail("the book played an illegal move");
        pos.ply = 0;
        fuzz_check("a book move played");
    }
}

}  // namespace

// The reader's accesses to the book file, checked against the file's size. The
// harness wraps fopen and fclose to know which stream is the book being read.
std::FILE* book_stream = nullptr;

extern "C" std::FILE* __real_fopen(const char* path, const char* mode);
extern "C" std::FILE* __wrap_fopen(const char* path, const char* mode) {
    std::FILE* file = __real_fopen(path, mode);
    if (file != nullptr && mode[0] == 'r' && std::strcmp(path, book_name) == 0) book_stream = file;
    return file;
}

extern "C" int __real_fclose(std::FILE* file);
extern "C" int __wrap_fclose(std::FILE* file) {
    if (file == book_stream) book_stream = nullptr;
    return __real_fclose(file);
}

extern "C" int __real_fseek(std::FILE* file, long offset, int whence);
extern "C" int __wrap_fseek(std::FILE* file, long offset, int whence) {
    if (file == book_stream && whence == SEEK_SET && (offset < 0 || offset > book_bytes))
        fail("seek outside the book file");
    return __real_fseek(file, offset, whence);
}

extern "C" std::size_t __real_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* file);
extern "C" std::size_t __wrap_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
    if (file == book_stream) {
        const long at = std::ftell(file);
        if (at < 0 || static_cast<unsigned long>(at) + size * count > static_cast<unsigned long>(book_bytes))
            fail("read past the end of the book file");
    }
    return __real_fread(buffer, size, count, file);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (fuzz_start()) {
        book_fd = memfd_create("tavrena-fuzz-book", 0);
        if (book_fd < 0) fail("cannot make the book file");
        std::snprintf(book_name, sizeof book_name, "/proc/self/fd/%d", book_fd);
    }
    if (ftruncate(book_fd, 0) != 0 || pwrite(book_fd, data, size, 0) != static_cast<ssize_t>(size))
        fail("cannot write the book file");
    book_bytes = static_cast<long>(size);

    fuzz_begin_input(data, 0, "");
    book_seed(1);
    book_best = 0;
    book_open(book_name);
    follow_book();
    // The heaviest move from the set-up positions, so both choices are tried.
    book_best = 1;
    for (const char* fen : SET_UP) {
        load_fen(fen);
        fuzz_check("load_fen");
        follow_book();
    }
    book_best = 0;
    book_open("");
    return 0;
}
