// eval/network.cpp: the trained network, a second evaluation. It sees the board
// from both sides: 768 inputs (own and enemy men of six kinds on 64 squares, the
// board turned for Black), a first layer per view with shared weights, clipped
// or squared-clipped units, and an output over both views, the mover's first,
// optionally chosen by the number of men left. Its weights come in a network
// file (see network_read); one is built into the program.
//
// The first layer is kept per game ply, in accumulators, and brought up to date
// only when an evaluation asks for it: from the nearest accumulator still valid
// along the line, by the men each move since then took off or put on. The
// history entries say what each move changed; the piece that moved is read off
// the board, or for older entries off a copy of the board taken back move by
// move. A move never evaluated costs nothing, and a null move changes no man.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "eval/network_kernels.h"
#include "position/position.h"

// The bytes of the network built into the program (made from a network file by
// the build: cmake/embed_file.cmake).
extern const unsigned char NETWORK_EMBEDDED[];
extern const unsigned long NETWORK_EMBEDDED_SIZE;

bool network_on = false;
bool network_chosen = false;
int network_simd = -1;  // none until a network is read

namespace {

constexpr int INPUTS = 768;
constexpr int MOST_HIDDEN = 1024, FEWEST_HIDDEN = 32;
constexpr int MOST_BUCKETS = 8;
constexpr std::uint32_t HEADER_BYTES = 40;
constexpr std::uint32_t FILE_VERSION = 1;
constexpr std::size_t MOST_FILE_BYTES =
    HEADER_BYTES + 2 * MOST_HIDDEN + 2 * INPUTS * MOST_HIDDEN + 4 * MOST_BUCKETS * MOST_HIDDEN + 4 * MOST_BUCKETS;

// The network in use: its shape and its weights.
struct NetworkShape {
    int hidden;      // units of a view's first layer
    int squared;     // 1: the units are squared after clipping
    int buckets;     // output weight sets: 1, or 8 chosen by the men on the board
    int qa, qb;      // the scales of an activation and of an output weight
    int scale;       // centipawns of one output unit
};
NetworkShape shape = {};
bool network_loaded = false;
char network_name[256] = "";  // the file it came from; empty for the built-in network
alignas(64) std::int16_t hidden_bias[MOST_HIDDEN];
alignas(64) std::int16_t input_weights[INPUTS * MOST_HIDDEN];  // [input][unit]
alignas(64) std::int16_t output_weights[MOST_BUCKETS * 2 * MOST_HIDDEN];
std::int32_t output_bias[MOST_BUCKETS];

// ---------------------------------------------------------------------------
// The accumulators: one per history height, in a ring. A slot serves the
// position reached after count history entries whose key is key; views[0] is
// the white view, views[1] the black.
// ---------------------------------------------------------------------------
constexpr int SLOTS = 128;          // a power of two, far more than a search line is long
constexpr int LOOK_BACK = 12;       // the furthest valid ancestor worth updating from
struct Accumulator {
    std::uint64_t key;
    std::int32_t count;  // -1: holds nothing
};
Accumulator slots[SLOTS];
using Views = std::int16_t[2][MOST_HIDDEN];
alignas(64) Views slot_views[SLOTS];

void forget_accumulators() {
    for (Accumulator& slot : slots) slot.count = -1;
}

int slot_of(int count) { return count & (SLOTS - 1); }

// The first-layer row of the man code (signed) on cell, in view (0 white, 1 black).
const std::int16_t* row_of(int view, int code, int cell) {
    const int kind = code < 0 ? -code : code;
    const int own = (code > 0) == (view == 0) ? 0 : 1;
    const int square = view == 0 ? bit_of_cell(cell) : bit_of_cell(cell) ^ 56;
    return &input_weights[static_cast<std::size_t>(own * 384 + (kind - 1) * 64 + square) * shape.hidden];
}

// Both views of the board as it stands, summed from the biases.
void refresh_views(Views& views) {
    const std::int16_t* rows[2][32];
    int count = 0;
    for (std::uint64_t men = pos.white_men | pos.black_men; men != 0 && count < 32; men &= men - 1) {
        const int cell = CELL_OF_BIT[__builtin_ctzll(men)];
        rows[0][count] = row_of(0, pos.board[cell], cell);
        rows[1][count] = row_of(1, pos.board[cell], cell);
        ++count;
    }
    for (int view = 0; view < 2; ++view)
        network_update(network_simd, views[view], hidden_bias, rows[view], count, nullptr, 0, shape.hidden);
}

// dst = src changed by the move of entry e, made by c with a man of kind moved.
void apply_entry(const Views& src, Views& dst, const HistoryEntry& e, int c, int moved) {
    int on_code[2], on_cell[2], off_code[2], off_cell[2], ons = 0, offs = 0;
    if (e.castle != 0) {
        const CastlingSquares q = castling_squares(c, e.castle);
        off_code[0] = c * KING, off_cell[0] = e.from, off_code[1] = c * ROOK, off_cell[1] = q.rook_from;
        on_code[0] = c * KING, on_cell[0] = q.king_to, on_code[1] = c * ROOK, on_cell[1] = q.rook_to;
        ons = offs = 2;
    } else {
        off_code[0] = c * moved, off_cell[0] = e.from;
        on_code[0] = c * (e.promotion != 0 ? e.promotion : moved), on_cell[0] = e.to;
        ons = offs = 1;
        if (e.ep_victim > 0)
            off_code[1] = -c * PAWN, off_cell[1] = e.ep_victim, offs = 2;
        else if (e.captured != 0)
            off_code[1] = -c * e.captured, off_cell[1] = e.to, offs = 2;
    }
    for (int view = 0; view < 2; ++view) {
        const std::int16_t* add[NETWORK_MOST_ROWS];
        const std::int16_t* sub[NETWORK_MOST_ROWS];
        for (int i = 0; i < ons; ++i) add[i] = row_of(view, on_code[i], on_cell[i]);
        for (int i = 0; i < offs; ++i) sub[i] = row_of(view, off_code[i], off_cell[i]);
        network_update(network_simd, dst[view], src[view], add, ons, sub, offs, shape.hidden);
    }
}

// The kind of man that moved in each of the entries first .. count - 1 of the
// history (0 for a null move), found by taking the moves back on a copy of the
// board, newest first.
void moved_kinds(int first, int count, int* kinds) {
    std::array<std::int32_t, 120> board = pos.board;
    int c = -pos.side_to_move;  // the side that made the newest move
    for (int i = count - 1; i >= first; --i, c = -c) {
        const HistoryEntry& e = pos.history[i];
        int& kind = kinds[i - first];
        if (e.from == 0) {
            kind = 0;
            continue;
        }
        if (e.castle != 0) {
            const CastlingSquares q = castling_squares(c, e.castle);
            board[q.king_to] = board[q.rook_to] = EMPTY;
            board[e.from] = c * KING;
            board[q.rook_from] = c * ROOK;
            kind = KING;
            continue;
        }
        kind = e.promotion != 0 ? PAWN : (board[e.to] < 0 ? -board[e.to] : board[e.to]);
        board[e.from] = c * kind;
        board[e.to] = e.captured != 0 && e.ep_victim == 0 ? -c * e.captured : EMPTY;
        if (e.ep_victim > 0) board[e.ep_victim] = -c * PAWN;
    }
}

// The key of the position after count entries of the current line.
std::uint64_t key_after(int count) {
    return count == pos.history_count ? pos.hash_key : pos.history[count].key;
}

// The accumulator of the current position, brought up to date.
const Views& current_views() {
    const int count = pos.history_count;
    Accumulator& here = slots[slot_of(count)];
    if (here.count == count && here.key == pos.hash_key) return slot_views[slot_of(count)];

    // 1. The nearest valid ancestor along the line.
    int start = -1;
    for (int back = 1; back <= LOOK_BACK && back <= count; ++back) {
        const Accumulator& slot = slots[slot_of(count - back)];
        if (slot.count == count - back && slot.key == pos.history[count - back].key) {
            start = count - back;
            break;
        }
    }
    // 2. None: from the board.
    if (start < 0) {
        refresh_views(slot_views[slot_of(count)]);
        here = Accumulator{pos.hash_key, count};
        return slot_views[slot_of(count)];
    }
    // 3. Forward from it, move by move, each step kept for the siblings.
    int kinds[LOOK_BACK];
    if (count - start == 1) {
        const HistoryEntry& e = pos.history[start];
        const int code = pos.board[e.to];
        kinds[0] = e.from == 0 ? 0 : (e.promotion != 0 ? PAWN : (e.castle != 0 ? KING : (code < 0 ? -code : code)));
    } else {
        moved_kinds(start, count, kinds);
    }
    int c = (count - start) % 2 == 1 ? -pos.side_to_move : pos.side_to_move;  // who made the entry at start
    for (int i = start; i < count; ++i, c = -c) {
        const HistoryEntry& e = pos.history[i];
        auto& from = slot_views[slot_of(i)];
        auto& to = slot_views[slot_of(i + 1)];
        if (e.from == 0)
            std::memcpy(to, from, sizeof(std::int16_t) * 2 * MOST_HIDDEN);
        else
            apply_entry(from, to, e, c, kinds[i - start]);
        slots[slot_of(i + 1)] = Accumulator{key_after(i + 1), i + 1};
    }
    return slot_views[slot_of(count)];
}

// The output of the network on two views of a position.
std::int32_t output(const Views& views) {
    const std::int16_t* mover = views[pos.side_to_move == WHITE ? 0 : 1];
    const std::int16_t* other = views[pos.side_to_move == WHITE ? 1 : 0];
    int bucket = 0;
    if (shape.buckets > 1) {
        bucket = (__builtin_popcountll(pos.white_men | pos.black_men) - 2) / 4;
        bucket = bucket < 0 ? 0 : (bucket >= shape.buckets ? shape.buckets - 1 : bucket);
    }
    const std::int16_t* w = &output_weights[bucket * 2 * shape.hidden];
    std::int32_t sum = network_output_sum(network_simd, shape.squared != 0, mover, other, w, shape.hidden, shape.qa);
    if (shape.squared) sum /= shape.qa;
    const std::int64_t total = static_cast<std::int64_t>(sum) + output_bias[bucket];
    return static_cast<std::int32_t>(total * shape.scale / (static_cast<std::int64_t>(shape.qa) * shape.qb));
}

// ---------------------------------------------------------------------------
// Reading a network file.
// ---------------------------------------------------------------------------
std::uint32_t read_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::int16_t read_i16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

[[gnu::format(printf, 3, 4)]] bool refuse(char* error, int size, const char* format, ...) {
    va_list values;
    va_start(values, format);
    std::vsnprintf(error, static_cast<std::size_t>(size), format, values);
    va_end(values);
    return false;
}

std::uint8_t file_bytes[MOST_FILE_BYTES + 1];  // a file being read, one byte more to tell a longer one

}  // namespace

bool network_read(const std::uint8_t* bytes, std::size_t size, char* error, int error_size) {
    // 1. The header: the word, the version, a shape the code can evaluate.
    if (size == 0) return refuse(error, error_size, "the file is empty");
    if (size < HEADER_BYTES) return refuse(error, error_size, "the file is too short for a network (%lu bytes)",
                                           static_cast<unsigned long>(size));
    if (std::memcmp(bytes, "TVNN", 4) != 0) return refuse(error, error_size, "not a network file (no TVNN at its start)");
    const std::uint32_t version = read_u32(bytes + 4);
    if (version != FILE_VERSION)
        return refuse(error, error_size, "network file version %u, this program reads version %u", version, FILE_VERSION);
    const std::uint32_t inputs = read_u32(bytes + 8), hidden = read_u32(bytes + 12), activation = read_u32(bytes + 16);
    const std::uint32_t buckets = read_u32(bytes + 20), qa = read_u32(bytes + 24), qb = read_u32(bytes + 28);
    const std::uint32_t scale = read_u32(bytes + 32), checksum = read_u32(bytes + 36);
    if (inputs != INPUTS || hidden < FEWEST_HIDDEN || hidden > MOST_HIDDEN || hidden % 32 != 0 || activation > 1 ||
        (buckets != 1 && buckets != MOST_BUCKETS) || qa < 1 || qa > 255 || qb < 1 || qb > 32767 || scale < 1 ||
        scale > 32767)
        return refuse(error, error_size,
                      "a network of a shape this program cannot evaluate (%u inputs, %u units, activation %u, "
                      "%u buckets, scales %u %u %u)",
                      inputs, hidden, activation, buckets, qa, qb, scale);
    const std::size_t H = hidden, B = buckets;
    const std::size_t expected = HEADER_BYTES + 2 * H + 2 * INPUTS * H + 4 * B * H + 4 * B;
    if (size != expected)
        return refuse(error, error_size, "the network file has %lu bytes where its shape needs %lu",
                      static_cast<unsigned long>(size), static_cast<unsigned long>(expected));
    // 2. The weights as they were written.
    std::uint32_t sum = 2166136261u;
    for (std::size_t i = HEADER_BYTES; i < size; ++i) sum = (sum ^ bytes[i]) * 16777619u;
    if (sum != checksum)
        return refuse(error, error_size, "the network file is damaged (checksum %08x, the header says %08x)", sum,
                      checksum);
    const std::uint8_t* out = bytes + HEADER_BYTES + 2 * H + 2 * INPUTS * H;
    if (activation == 1)
        for (std::size_t i = 0; i < 2 * B * H; ++i) {
            const std::int16_t w = read_i16(out + 2 * i);
            if (w < -127 || w > 127)
                return refuse(error, error_size, "a squared network with an output weight of %d (at most 127)", w);
        }

    // 3. Taken: the weights, the shape, the arithmetic, and no accumulator of the
    //    last one (the evaluation cache holds the terms' scores only).
    const std::uint8_t* p = bytes + HEADER_BYTES;
    for (std::size_t j = 0; j < H; ++j, p += 2) hidden_bias[j] = read_i16(p);
    for (std::size_t i = 0; i < INPUTS * H; ++i, p += 2) input_weights[i] = read_i16(p);
    for (std::size_t i = 0; i < 2 * B * H; ++i, p += 2) output_weights[i] = read_i16(p);
    for (std::size_t b = 0; b < B; ++b, p += 4) output_bias[b] = static_cast<std::int32_t>(read_u32(p));
    shape = NetworkShape{static_cast<int>(hidden), static_cast<int>(activation), static_cast<int>(buckets),
                         static_cast<int>(qa), static_cast<int>(qb), static_cast<int>(scale)};
    network_loaded = true;
    forget_accumulators();
    if (network_simd < 0) network_use_simd(network_best_simd());
    return true;
}

bool network_load_file(const char* path, char* error, int error_size) {
    if (path == nullptr || *path == '\0') {
        if (!network_read(NETWORK_EMBEDDED, NETWORK_EMBEDDED_SIZE, error, error_size)) return false;
        network_name[0] = '\0';
        return true;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return refuse(error, error_size, "cannot open %s", path);
    const std::size_t size = std::fread(file_bytes, 1, sizeof file_bytes, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return refuse(error, error_size, "cannot read %s", path);
    if (size > MOST_FILE_BYTES) return refuse(error, error_size, "%s is too large for a network file", path);
    char reason[200];
    if (!network_read(file_bytes, size, reason, sizeof reason))
        return refuse(error, error_size, "%s: %s", path, reason);
    std::snprintf(network_name, sizeof network_name, "%s", path);
    return true;
}

bool network_ready() {
    if (network_loaded) return true;
    char error[256];
    return network_load_file(nullptr, error, sizeof error);
}

const char* network_file_name() { return network_name; }

void network_describe(char* text, int size) {
    if (!network_ready()) {
        std::snprintf(text, static_cast<std::size_t>(size), "no network");
        return;
    }
    std::snprintf(text, static_cast<std::size_t>(size), "%s, 768 -> 2 x %d %s -> %d, %s arithmetic",
                  network_name[0] != '\0' ? network_name : "built in", shape.hidden,
                  shape.squared ? "squared clipped" : "clipped", shape.buckets, network_simd_name(network_simd));
}

int network_best_simd() {
    const char* forced = std::getenv("TAVRENA_SIMD");
    if (forced != nullptr)
        for (int simd = 0; simd < SIMD_COUNT; ++simd)
            if (std::strcmp(forced, network_simd_name(simd)) == 0 && network_simd_available(simd)) return simd;
    for (int simd = SIMD_COUNT - 1; simd > 0; --simd)
        if (network_simd_available(simd)) return simd;
    return SIMD_PLAIN;
}

const char* network_simd_name(int simd) {
    constexpr const char* NAMES[SIMD_COUNT] = {"plain", "sse2", "avx2", "simd128"};
    return simd >= 0 && simd < SIMD_COUNT ? NAMES[simd] : "?";
}

void network_use_simd(int simd) {
    network_simd = network_simd_available(simd) ? simd : SIMD_PLAIN;
    forget_accumulators();
}

std::int32_t network_score() {
    if (!network_ready()) return 0;
    return output(current_views());
}

std::int32_t network_score_from_scratch() {
    if (!network_ready()) return 0;
    alignas(64) static Views views;
    refresh_views(views);
    return output(views);
}

const char* network_accumulator_fault() {
    if (!network_ready()) return "no network";
    alignas(64) static Views fresh;
    const int held = network_simd;
    network_simd = SIMD_PLAIN;
    refresh_views(fresh);
    network_simd = held;
    const auto& kept = current_views();
    for (int view = 0; view < 2; ++view)
        if (std::memcmp(kept[view], fresh[view], sizeof(std::int16_t) * static_cast<std::size_t>(shape.hidden)) != 0)
            return view == 0 ? "white view" : "black view";
    return nullptr;
}
