// tests/fuzz/fuzz_support.cpp: standard input from memory, tiny searches and the
// invariant check, for the fuzz harnesses and their replay driver.
#include "tests/fuzz/fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "position/position.h"
#include "search/search.h"

namespace {

std::vector<char> input;      // the whole of standard input for this run
std::size_t input_read = 0;   // bytes already handed to the engine

constexpr std::int32_t FUZZ_MAX_DEPTH = 2;

// Zeroes size bytes at start: the whole pages in between are handed back to the
// kernel, which maps zero pages in on the next touch.
void zero_region(void* start, std::size_t size) {
    if (start == nullptr) return;
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(start), end = begin + size;
    const std::uintptr_t inner_begin = (begin + page - 1) / page * page, inner_end = end / page * page;
    if (inner_end <= inner_begin) {
        std::memset(start, 0, size);
        return;
    }
    std::memset(start, 0, inner_begin - begin);
    std::memset(reinterpret_cast<void*>(inner_end), 0, end - inner_end);
    if (madvise(reinterpret_cast<void*>(inner_begin), inner_end - inner_begin, MADV_DONTNEED) != 0)
        std::memset(reinterpret_cast<void*>(inner_begin), 0, inner_end - inner_begin);
}

}  // namespace

// Every new game and every FEN clears 36 MiB of tables, which would cost more than
// the rest of a fuzz input. The harnesses link with --wrap on clear_hash_tables,
// so calls from the engine land here: the tables end up just as zeroed, but only
// the pages a search touched cost anything.
extern "C" void __wrap__Z17clear_hash_tablesv() {
    zero_region(hash_table, sizeof(HashEntry) * hash_entries);
    zero_region(eval_cache, sizeof(EvalCacheEntry) * EVAL_CACHE_ENTRIES);
}

// An interface may ask for a hash table of up to 32 GiB, more than a fuzzer may
// allocate. The harnesses also wrap set_hash_size_mib: sizes up to the default
// (FUZZ_MAX_HASH_MIB) are really made, larger ones are answered as memory that
// cannot be had, so the refusal paths are fuzzed too.
constexpr std::int32_t FUZZ_MAX_HASH_MIB = HASH_DEFAULT_MIB;
extern "C" bool __real__Z17set_hash_size_mibi(std::int32_t mib);
extern "C" bool __wrap__Z17set_hash_size_mibi(std::int32_t mib) {
    return mib <= FUZZ_MAX_HASH_MIB && __real__Z17set_hash_size_mibi(mib);
}

// A UCI go may ask for any depth, and it sets the depth itself: the harnesses
// also wrap think, which caps every search, whoever started it.
extern "C" void __real__Z5thinkv();
extern "C" void __wrap__Z5thinkv() {
    fuzz_keep_search_tiny();
    __real__Z5thinkv();
}

// The platform's input, served from memory. Input always counts as pending: either
// bytes are left, or the end of input is there to be read, as select reports it.
bool platform_input_pending() { return true; }

int platform_console_key(char* c) {
    if (input_read >= input.size()) return 0;
    *c = input[input_read++];
    return 2;
}

int platform_read_input(char* buf, int size) {
    int got = 0;
    while (got < size && input_read < input.size()) {
        const char c = input[input_read++];
        buf[got++] = c;
        if (c == '\n') break;
    }
    return got;
}

void fuzz_start() {
    if (std::getenv("TAVRENA_FUZZ_OUTPUT") == nullptr) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    }
    new_game();
    // The tables must read as cleared after the wrapped clear.
    hash_table[hash_entries / 2].key = 1;
    eval_cache[EVAL_CACHE_ENTRIES - 1].side = 1;
    clear_hash_tables();
    if (hash_table[hash_entries / 2].key != 0 || eval_cache[EVAL_CACHE_ENTRIES - 1].side != 0) std::abort();
}

void fuzz_begin_input(const std::uint8_t* data, std::size_t size, const char* tail) {
    input.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    input.insert(input.end(), tail, tail + std::strlen(tail));
    input_read = 0;
    input_reset();
    xboard_mode = 0;
    uci_mode = 0;
    if (!__real__Z17set_hash_size_mibi(HASH_DEFAULT_MIB)) std::abort();  // each input starts at the default size
    new_game();
    fuzz_check("new_game");
}

void fuzz_keep_search_tiny() {
    if (max_depth > FUZZ_MAX_DEPTH) max_depth = FUZZ_MAX_DEPTH;
}

void fuzz_check(const char* step) {
    const char* fault = position_fault();
    if (fault == nullptr) return;
    std::fflush(stdout);
    std::fprintf(stderr, "position unsound after %s: %s\n", step, fault);
    std::abort();
}

void fuzz_xboard_session() {
    xboard_begin();
    char line[XBOARD_LINE_SIZE];
    while (input_read_piece(line, XBOARD_LINE_SIZE)) {
        const char* word = line;
        while (*word == ' ' || *word == '\t') ++word;
        if (std::strncmp(word, "quit", 4) == 0 && (word[4] == '\0' || std::isspace(static_cast<unsigned char>(word[4]))))
            continue;
        fuzz_keep_search_tiny();
        xboard_command(line);
        fuzz_check(line);
    }
}

void fuzz_uci_session() {
    // quit would end the process, from the loop or from the poll of a running
    // search, which reads the input itself: such lines leave the unread input.
    std::vector<char> kept(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(input_read));
    for (std::size_t start = input_read; start < input.size();) {
        std::size_t end = start;
        while (end < input.size() && input[end] != '\n') ++end;
        if (end < input.size()) ++end;
        const std::string whole(input.begin() + static_cast<std::ptrdiff_t>(start),
                                input.begin() + static_cast<std::ptrdiff_t>(end));
        const std::string line = whole.substr(0, whole.find('\0'));  // the engine reads up to a NUL
        bool quits = false;
        for (std::size_t at = line.find("quit"); at != std::string::npos; at = line.find("quit", at + 1)) {
            const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(line[at - 1]));
            const bool ends = at + 4 >= line.size() || std::isspace(static_cast<unsigned char>(line[at + 4]));
            if (starts && ends) quits = true;
        }
        if (!quits) kept.insert(kept.end(), whole.begin(), whole.end());
        start = end;
    }
    input = kept;
    uci_begin();
    static char line[UCI_LINE_SIZE];
    while (input_read_line(line, UCI_LINE_SIZE)) {
        uci_command(line);
        fuzz_check(line);
    }
}

void fuzz_upper_case(char* text) {
    for (char* c = text; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
}
