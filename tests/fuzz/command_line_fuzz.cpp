// tests/fuzz/command_line_fuzz.cpp: the program's start on any argument vector.
// The input's NUL bytes split it into argv[0], argv[1], ... (an empty input is a
// vector with no argument at all, not even the program's name). Then, as main
// does, read_command_line and apply_command_line, and a first game. The program
// must either refuse the vector with one clear error on standard error and exit
// status 2, print what --help or --version asked for and exit 0, refuse a
// network file it cannot use with one line and exit status 2, or start a game
// with a sound position; it must never crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "command line: %s\n%s\n", what, detail.c_str());
    std::abort();
}

bool ends_with(const std::string& text, const char* tail) {
    const std::size_t length = std::strlen(tail);
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

// What the program wrote on one of its streams while run ran: the stream is
// pointed at memory meanwhile.
struct Caught {
    int status;
    std::string output, errors;
};

template <typename Run>
Caught catch_streams(Run run) {
    static char output[1 << 16], errors[1 << 16];
    std::FILE* const real_output = stdout;
    std::FILE* const real_errors = stderr;
    std::memset(output, 0, sizeof output);
    std::memset(errors, 0, sizeof errors);
    stdout = fmemopen(output, sizeof output - 1, "w");
    stderr = fmemopen(errors, sizeof errors - 1, "w");
    if (stdout == nullptr || stderr == nullptr) std::abort();
    const int status = run();
    std::fclose(stdout);
    std::fclose(stderr);
    stdout = real_output;
    stderr = real_errors;
    return Caught{status, output, errors};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_start();
    fuzz_begin_input(data, 0, "");
    // The arguments, each ending at a NUL or at the end of the input.
    std::vector<std::string> words;
    for (std::size_t start = 0; start < size;) {
        std::size_t end = start;
        while (end < size && data[end] != 0) ++end;
        words.emplace_back(reinterpret_cast<const char*>(data) + start, end - start);
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    const int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);

    const Caught read = catch_streams([&] { return read_command_line(argc, argv.data()); });
    const std::string shown = read.output + read.errors;
    switch (read.status) {
    case 2:  // a mistake: one line naming it, then the hint, nothing on standard output
        if (!read.output.empty() || read.errors.find(": ") == std::string::npos ||
            read.errors.find('\n') == read.errors.size() - 1 || !ends_with(read.errors, " --help' for more information.\n"))
            fail("a refusal without its error and hint", shown);
        break;
    case 0:  // --help or --version: on standard output only
        if (read.output.empty() || !read.errors.empty() || !ends_with(read.output, "\n"))
            fail("help or version without its text", shown);
        break;
    case COMMAND_LINE_RUN: {
        if (!shown.empty()) fail("a start that printed something", shown);
        // The harnesses make transposition tables of a few MiB only: a larger
        // --hash is refused as memory that cannot be had, with exit status 1.
        const Caught applied = catch_streams([] { return apply_command_line(); });
        if (applied.status == 1) {
            if (applied.errors.find("not enough memory") == std::string::npos)
                fail("a lack of memory without its message", applied.output + applied.errors);
            break;
        }
        // A network file that cannot be used: one line naming it, status 2
        // (a book that cannot be used may have been named before, on standard
        // output, as ever).
        if (applied.status == 2) {
            // (The program's name, from argv[0], may itself hold a line end.)
            if (applied.errors.find(": --eval-file: ") == std::string::npos || !ends_with(applied.errors, "\n"))
                fail("a refused network file without its one line", applied.output + applied.errors);
            break;
        }
        if (applied.status != COMMAND_LINE_RUN || !applied.errors.empty())
            fail("apply_command_line did not start the program", applied.output + applied.errors);
        new_game();
        fuzz_check("the first new_game");
        break;
    }
    default:
        fail("an exit status other than 0 and 2", shown);
    }
    // The next input starts as the program does: no book, no seed, the
    // built-in network, switched off.
    book_open("");
    book_seed(0);
    network_chosen = false;
    if (network_file_name()[0] != '\0') {
        char error[320];
        network_load_file(nullptr, error, sizeof error);
    }
    return 0;
}
