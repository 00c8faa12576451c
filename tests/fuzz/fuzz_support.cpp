// tests/fuzz/fuzz_support.cpp: standard input from memory, tiny searches and the
// invariant check, for the fuzz harnesses and their replay driver.
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "eval/eval.h"
#include "frontend/frontend.h"
#include "platform/platform.h"
#include "position/position.h"
#include "search/search.h"

namespace {

std::vector<char> input;      // the whole of standard input for this run
std::size_t input_read = 0;   // bytes already handed to the engine

constexpr std::int32_t FUZZ_MAX_DEPTH = 2;

// The slots of one table written since it was last cleared. Past SLOTS_MAX of
// them the next clear zeroes the whole table.
constexpr int SLOTS_MAX = 1 << 15;
struct WrittenSlots {
    std::array<std::uint32_t, SLOTS_MAX> slot;
    int count;
    bool overflow;
};
WrittenSlots hash_written{}, eval_written{};

void note_written(WrittenSlots& written, std::uint32_t slot) {
    if (written.count < SLOTS_MAX)
        written.slot[static_cast<std::size_t>(written.count++)] = slot;
    else
        written.overflow = true;
}

template <typename Entry>
void clear_written(WrittenSlots& written, Entry* table, std::uint64_t entries) {
    if (table == nullptr) return;
    if (written.overflow)
        std::memset(static_cast<void*>(table), 0, sizeof(Entry) * entries);
    else
        for (int i = 0; i < written.count; ++i) table[written.slot[static_cast<std::size_t>(i)]] = Entry{};
    written.count = 0;
    written.overflow = false;
}

// True when size bytes at start are all zero.
bool all_zero(const void* start, std::size_t size) {
    static const std::array<unsigned char, 4096> ZEROES{};
    const auto* at = static_cast<const unsigned char*>(start);
    for (std::size_t done = 0; done < size; done += ZEROES.size()) {
        const std::size_t part = size - done < ZEROES.size() ? size - done : ZEROES.size();
        if (std::memcmp(at + done, ZEROES.data(), part) != 0) return false;
    }
    return true;
}

// Every this many clears, the whole of both tables is read back as zero.
constexpr int CLEARS_PER_FULL_CHECK = 256;
int clears = 0;

}  // namespace

// Every new game and every FEN clears the transposition table and the 4 MiB
// evaluation cache, which would cost more than the rest of a fuzz input. The search writes the transposition table only
// through store_hash, and the evaluation cache only inside evaluate, both at the
// slot of the current position's key: the harnesses link with --wrap on the
// three, note each slot written, and the clear zeroes just those. Now and then
// the whole tables are read back, so a slot written some other way is found.
extern "C" void __real__Z10store_hashiiiiRK9ShortMove(std::int32_t score, std::int32_t alpha, std::int32_t beta,
                                                      std::int32_t depth, const ShortMove& best_move);
extern "C" void __wrap__Z10store_hashiiiiRK9ShortMove(std::int32_t score, std::int32_t alpha, std::int32_t beta,
                                                      std::int32_t depth, const ShortMove& best_move) {
    note_written(hash_written, static_cast<std::uint32_t>(pos.hash_key & (hash_entries - 1)));
    __real__Z10store_hashiiiiRK9ShortMove(score, alpha, beta, depth, best_move);
}

extern "C" std::int32_t __real__Z8evaluateii(std::int32_t alpha, std::int32_t beta);
extern "C" std::int32_t __wrap__Z8evaluateii(std::int32_t alpha, std::int32_t beta) {
    note_written(eval_written, static_cast<std::uint32_t>(pos.hash_key) & (EVAL_CACHE_ENTRIES - 1));
    return __real__Z8evaluateii(alpha, beta);
}

extern "C" void __wrap__Z17clear_hash_tablesv() {
    clear_written(hash_written, hash_table, hash_entries);
    clear_written(eval_written, eval_cache, EVAL_CACHE_ENTRIES);
    if (++clears % CLEARS_PER_FULL_CHECK != 0) return;
    if (!all_zero(hash_table, sizeof(HashEntry) * hash_entries) ||
        !all_zero(eval_cache, sizeof(EvalCacheEntry) * EVAL_CACHE_ENTRIES)) {
        std::fprintf(stderr, "a table slot was written outside store_hash and evaluate\n");
        std::abort();
    }
}

// Every search starts by clearing the killers and the 120 KiB history table,
// and most of a fuzz input's searches stop at their first node, before either
// is written. Both are written only through update_history and update_killers,
// which the harnesses wrap: a clear with nothing written since the last one
// finds them zero already and is skipped. Now and then the tables are read
// back, so a write some other way is found.
namespace {
bool ordering_written = true;
int ordering_clears = 0;
}  // namespace

extern "C" void __real__Z14update_historyiiib(int from, int to, int amount, bool age);
extern "C" void __wrap__Z14update_historyiiib(int from, int to, int amount, bool age) {
    ordering_written = true;
    __real__Z14update_historyiiib(from, to, amount, age);
}

extern "C" void __real__Z14update_killersiiiii(int from, int to, int score, int captured, int promotion);
extern "C" void __wrap__Z14update_killersiiiii(int from, int to, int score, int captured, int promotion) {
    ordering_written = true;
    __real__Z14update_killersiiiii(from, to, score, captured, promotion);
}

extern "C" void __real__Z19clear_move_orderingv();
extern "C" void __wrap__Z19clear_move_orderingv() {
    if (ordering_written) {
        __real__Z19clear_move_orderingv();
        ordering_written = false;
        return;
    }
    if (++ordering_clears % CLEARS_PER_FULL_CHECK != 0) return;
    if (history_max != 0 || !all_zero(&history_table, sizeof history_table) ||
        !all_zero(&killer_1, sizeof killer_1) || !all_zero(&killer_2, sizeof killer_2) ||
        !all_zero(&mate_killer, sizeof mate_killer)) {
        std::fprintf(stderr, "the killers or the history were written outside update_killers and update_history\n");
        std::abort();
    }
}

// The harnesses start each input with the smallest transposition table, and
// make sizes up to FUZZ_MAX_HASH_MIB: each new size costs a fresh table, and
// tables of the engine's default size would cost more than the input. Larger
// ones are answered as memory that cannot be had, so the refusal paths are
// fuzzed too; an interface may ask for up to 32 GiB, more than a fuzzer may have.
constexpr std::int32_t FUZZ_HASH_MIB = HASH_MIN_MIB, FUZZ_MAX_HASH_MIB = 2;
extern "C" bool __real__Z17set_hash_size_mibi(std::int32_t mib);
extern "C" bool __wrap__Z17set_hash_size_mibi(std::int32_t mib) {
    if (mib > FUZZ_MAX_HASH_MIB) return false;
    const HashEntry* before = hash_table;
    const bool made = __real__Z17set_hash_size_mibi(mib);
    if (hash_table != before) hash_written = WrittenSlots{};  // a fresh table comes zeroed
    return made;
}

// The searches of one input share FUZZ_INPUT_NODES nodes (with quiescence),
// about one search of a ply: the first search of an input runs its first
// iteration and stops in its second at the first poll past the budget, and
// every later search runs under a node limit of one, which stops it at its
// first poll. Every search still sets up and orders the root, plays its move
// and prints its lines, and every move played is checked, so the paths of the
// front ends stay in reach; what a budget saves is the dozens of full searches
// that a long command stream, one engine move after another, used to cost.
namespace {
constexpr std::int64_t FUZZ_INPUT_NODES = 100;
std::int64_t input_nodes_left = FUZZ_INPUT_NODES;
}  // namespace

// A UCI go may ask for any depth, and it sets the depth itself: the harnesses
// also wrap think, which caps every search, whoever started it.
extern "C" void __real__Z5thinkv();
extern "C" void __wrap__Z5thinkv() {
    fuzz_keep_search_tiny();
    const std::int64_t asked = search_node_limit;  // go nodes N, or 0
    const std::int64_t left = input_nodes_left > 1 ? input_nodes_left : 1;
    if (asked <= 0 || asked > left) search_node_limit = left;
    __real__Z5thinkv();
    input_nodes_left -= static_cast<std::int64_t>(nodes) + qnodes;
    search_node_limit = asked;
}

// The table blocks, kept for the next table of the same size instead of being
// handed back: an input that sets the hash size (xboard's memory, UCI's Hash)
// would otherwise pay for fresh pages twice, once for its size and once for the
// next input's. A kept block is poisoned, so a stale pointer into it is still
// caught by AddressSanitizer, and it comes back zeroed, as a new one would.
namespace {
struct TableBlock {
    void* block;
    std::size_t size;
};
constexpr int KEPT_BLOCKS = 4, LIVE_BLOCKS = 8;
std::array<TableBlock, KEPT_BLOCKS> kept_blocks{};
std::array<TableBlock, LIVE_BLOCKS> live_blocks{};
}  // namespace

extern "C" void* __real__Z20platform_table_allocm(std::size_t size);
extern "C" void __real__Z19platform_table_freePv(void* block);

extern "C" void* __wrap__Z20platform_table_allocm(std::size_t size) {
    void* block = nullptr;
    for (TableBlock& kept : kept_blocks)
        if (kept.block != nullptr && kept.size == size) {
            block = kept.block;
            kept = TableBlock{};
            ASAN_UNPOISON_MEMORY_REGION(block, size);
            std::memset(block, 0, size);
            break;
        }
    if (block == nullptr) block = __real__Z20platform_table_allocm(size);
    if (block == nullptr) return nullptr;
    for (TableBlock& live : live_blocks)
        if (live.block == nullptr) {
            live = TableBlock{block, size};
            return block;
        }
    std::fprintf(stderr, "more than %d table blocks at once\n", LIVE_BLOCKS);
    std::abort();
}

extern "C" void __wrap__Z19platform_table_freePv(void* block) {
    if (block == nullptr) return;
    std::size_t size = 0;
    for (TableBlock& live : live_blocks)
        if (live.block == block) {
            size = live.size;
            live = TableBlock{};
        }
    if (size == 0) {
        std::fprintf(stderr, "a table block freed that was not allocated\n");
        std::abort();
    }
    // The oldest kept block makes room when all are taken.
    if (kept_blocks[0].block != nullptr) {
        ASAN_UNPOISON_MEMORY_REGION(kept_blocks[0].block, kept_blocks[0].size);
        __real__Z19platform_table_freePv(kept_blocks[0].block);
    }
    std::rotate(kept_blocks.begin(), kept_blocks.begin() + 1, kept_blocks.end());
    kept_blocks.back() = TableBlock{block, size};
    ASAN_POISON_MEMORY_REGION(block, size);
}

// The platform's input, served from memory. Input always counts as pending: either
// bytes are left, or the end of input is there to be read, as select reports it.
bool platform_input_pending() { return true; }

// The input is all there: nothing to wait for.
void platform_wait_ms(int) {}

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

bool fuzz_start() {
    static bool started = false;
    if (started) return false;
    started = true;
    // The engine's output is formatted as always and then dropped, inside the
    // process: a stream into /dev/null would still cost a system call at every
    // flush, and the engine flushes after every move and every line.
    if (std::getenv("TAVRENA_FUZZ_OUTPUT") == nullptr) {
        cookie_io_functions_t drop{};
        drop.write = [](void*, const char*, std::size_t size) { return static_cast<ssize_t>(size); };
        std::FILE* const sink = fopencookie(nullptr, "w", drop);
        if (sink == nullptr || std::setvbuf(sink, nullptr, _IOFBF, 1 << 16) != 0) std::abort();
        stdout = sink;
    }
    if (!set_hash_size_mib(FUZZ_HASH_MIB)) std::abort();
    new_game();
    return true;
}

void fuzz_begin_input(const std::uint8_t* data, std::size_t size, const char* tail) {
    input.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    input.insert(input.end(), tail, tail + std::strlen(tail));
    input_read = 0;
    input_nodes_left = FUZZ_INPUT_NODES;
    input_reset();
    xboard_mode = 0;
    uci_mode = 0;
    if (!set_hash_size_mib(FUZZ_HASH_MIB)) std::abort();  // each input starts with the same table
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
        // The engine reads up to a NUL, and its input buffer drops every CR on the
        // way ("q\ruit" arrives as quit).
        std::string line;
        for (const char c : whole.substr(0, whole.find('\0')))
            if (c != '\r') line += c;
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
