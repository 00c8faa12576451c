// search/move_ordering.cpp: killers, the history table, and picking the next move.
#include <cstring>

#include "search/search.h"

std::int32_t history_max;
std::int32_t current_move_score;

constexpr std::int32_t MOVE_TRIED = -32000;  // the score of a move already picked

// The list is never sorted. The first pick scans its records whole, so that a
// cutoff on the first move, the common case, costs one pass and no sorting. A
// list that goes on to a second pick is keyed: a key per move in pick_key,
// beside move_stack,
//     key = (score - MOVE_TRIED) << 8 | (255 - offset in the list),
// and 0 once the move has been picked. Keys are unique within a list, so the
// largest is the highest score and, among equals, the earliest move, and its low
// byte says where the move is; the later picks take the largest key from a
// dense array of plain integers, four at a time.
constexpr int SCANNED_LIST_LIMIT = 8;  // a list this short is scanned record by record at every pick
constexpr int KEY_OFFSET_BITS = 8;
constexpr int KEYED_LIST_LIMIT = 1 << KEY_OFFSET_BITS;  // so is a longer list than this
// Scores from here on do not fit a key: a list holding one is scanned record by
// record. The generators' scores stay far below it.
constexpr std::int32_t KEYED_SCORE_LIMIT = (1 << (31 - KEY_OFFSET_BITS)) + MOVE_TRIED;
typedef std::int32_t FourKeys __attribute__((vector_size(16)));
// The three spare keys at the end let the last group of four be loaded whole.
alignas(16) static std::array<std::int32_t, MOVE_STACK_SIZE + 3> pick_key;

// Per ply, the list keyed last: its serial (list_serial), its bounds and its
// last pick (NO_MOVE: no list is keyed). A list made since then has another
// serial. The move the keys choose must also still carry the score its key was
// made from.
struct PickState {
    std::uint64_t serial;
    std::int32_t first, end, last;
};
constexpr std::array<PickState, MAX_PLY + 1> no_pick_states() {
    std::array<PickState, MAX_PLY + 1> states{};
    for (PickState& state : states) state = PickState{0, 0, 0, NO_MOVE};
    return states;
}
static std::array<PickState, MAX_PLY + 1> pick_state = no_pick_states();

static int pick_move(int chosen, std::int32_t score) {
    current_move_score = score;
    move_stack[chosen].score = MOVE_TRIED;
    return chosen;
}

// Record by record, without branching, so that no comparison can be mispredicted.
static int pick_by_scan(int first, int end) {
    int chosen = NO_MOVE;
    std::int32_t best = MOVE_TRIED;
    for (int i = first; i < end; ++i) {
        const std::int32_t score = move_stack[i].score;
        const bool better = score > best;  // strictly: the earliest of equals wins
        best = better ? score : best;
        chosen = better ? i : chosen;
    }
    return chosen == NO_MOVE ? NO_MOVE : pick_move(chosen, best);
}

static std::int32_t key_score(std::int32_t key) { return (key >> KEY_OFFSET_BITS) + MOVE_TRIED; }
static int key_move(std::int32_t key, int first) { return first + 255 - (key & 255); }

// Keys the list and returns its largest key, or -1 (and the keys unusable)
// when a score does not fit a key.
static std::int32_t key_list(int first, int end) {
    std::int32_t top = MOVE_TRIED, best = 0;
    for (int i = first; i < end; ++i) {
        const std::int32_t score = move_stack[i].score;
        const std::uint32_t raised =
            static_cast<std::uint32_t>(score) - static_cast<std::uint32_t>(MOVE_TRIED);
        const std::int32_t key =
            score > MOVE_TRIED ? static_cast<std::int32_t>(raised << KEY_OFFSET_BITS | (255u - (i - first)))
                               : 0;
        pick_key[i] = key;
        top = score > top ? score : top;
        best = key > best ? key : best;
    }
    return top < KEYED_SCORE_LIMIT ? best : -1;
}

// Each lane of best keeps the larger of its key and the one in keys. The keys
// travel by reference: a 32-bit build without vector registers then passes
// them the same way as any other.
static void keep_larger(FourKeys& best, const FourKeys& keys) {
    const FourKeys larger = keys > best;
    best = (keys & larger) | (best & ~larger);
}

static void keep_larger_at(FourKeys& best, int at) {
    FourKeys keys;
    std::memcpy(&keys, &pick_key[at], sizeof keys);
    keep_larger(best, keys);
}

// The largest key of the list, 0 when every move has been picked. Two groups
// of four at a time, so that the comparisons of one group need not wait for
// those of the other.
static std::int32_t largest_key(int first, int end) {
    FourKeys best = {0, 0, 0, 0}, other = {0, 0, 0, 0};
    int i = first;
    for (; i + 8 <= end; i += 8) {
        keep_larger_at(best, i);
        keep_larger_at(other, i + 4);
    }
    if (i + 4 <= end) {
        keep_larger_at(best, i);
        i += 4;
    }
    if (i < end) {  // the last one to three keys; the lanes past the list count as 0
        FourKeys keys;
        std::memcpy(&keys, &pick_key[i], sizeof keys);
        const FourKeys lane = {0, 1, 2, 3};
        keys &= lane < end - i;
        keep_larger(other, keys);
    }
    keep_larger(best, other);
    keep_larger(best, __builtin_shufflevector(best, best, 2, 3, 0, 1));
    keep_larger(best, __builtin_shufflevector(best, best, 1, 0, 3, 2));
    return best[0];
}

int pick_next_move() {
    const int first = ply_start[pos.ply], end = ply_start[pos.ply + 1];
    if (end - first <= SCANNED_LIST_LIMIT || end - first > KEYED_LIST_LIMIT) return pick_by_scan(first, end);
    PickState& state = pick_state[pos.ply];
    std::int32_t best;
    if (state.last != NO_MOVE && state.serial == list_serial[pos.ply] && state.first == first &&
        state.end == end) {
        best = largest_key(first, end);
        if (best == 0) return NO_MOVE;
    } else {
        best = key_list(first, end);
        if (best <= 0) {
            state.last = NO_MOVE;
            return best == 0 ? NO_MOVE : pick_by_scan(first, end);
        }
        state.serial = list_serial[pos.ply];
        state.first = first;
        state.end = end;
    }
    const int chosen = key_move(best, first);
    if (move_stack[chosen].score != key_score(best)) {  // not the list keyed after all
        state.last = NO_MOVE;
        return pick_next_move();
    }
    pick_key[chosen] = 0;
    state.last = chosen;
    return pick_move(chosen, key_score(best));
}

// Keeping every history score at or below HISTORY_AGE_LIMIT keeps it under the
// scores of hash moves, killers and captures, so "score below history_max"
// singles out the plain quiet moves.
void update_history(int from, int to, int amount, bool age) {
    std::int32_t& entry = history_table[pos.side_to_move + 1][from][to];
    entry += amount;
    if (entry > history_max) history_max = entry;
    if (!age || history_max <= HISTORY_AGE_LIMIT) return;
    history_max >>= 2;
    for (const int plane : {0, 2})
        for (int f = 21; f <= 98; ++f)
            for (int t = 21; t <= 98; ++t) history_table[plane][f][t] >>= 2;
}

void update_killers(int from, int to, int score, int captured, int promotion) {
    const int ply = pos.ply;
    if (score > MATE_BOUND) {
        mate_killer[ply].from = from;
        mate_killer[ply].to = to;
        return;
    }
    // Captures and queen promotions are ordered well by their own scores.
    if (captured != 0 || promotion > ROOK) return;
    if (killer_1[ply].from == from && killer_1[ply].to == to) return;
    killer_2[ply] = killer_1[ply];
    killer_1[ply] = ShortMove{};
    killer_1[ply].from = from;
    killer_1[ply].to = to;
}

void clear_move_ordering() {
    mate_killer.fill(ShortMove{});
    killer_1.fill(ShortMove{});
    killer_2.fill(ShortMove{});
    std::memset(&history_table, 0, sizeof history_table);
    history_max = 0;
}
