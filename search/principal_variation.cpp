// search/principal_variation.cpp: the principal variation in its two tables,
// and the store of the lines behind the exact scores of the transposition table.
//
// A node inside the window that finds an exact score in the table returns it
// at once, and its line ends there: in pv, which the move generators read, it
// stays ended, since their ordering must not change. whole_pv goes on with the
// line the node saved when it scored the position, so that what an interface
// is shown is the line the score belongs to. A full transposition table loses
// the moves of such a line but not the store's: only nodes with an exact score
// write here, few in a search, and each under its own key.
#include "search/search.h"

std::array<std::array<ShortMove, MAX_PLY + 1>, MAX_PLY + 1> whole_pv;

namespace {

// 4096 slots of 788 bytes: a search of five seconds ends some 900 nodes with an
// exact score, so a line is rarely lost before the table hands out its score.
constexpr std::uint32_t PV_STORE_ENTRIES = 1u << 12;

struct PvStoreEntry {
    std::uint64_t key;                        // the position the line starts from; 0: empty
    std::array<ShortMove, MAX_PLY + 1> line;  // ended by from 0
};
std::array<PvStoreEntry, PV_STORE_ENTRIES> pv_store;

PvStoreEntry& pv_store_slot() { return pv_store[pos.hash_key & (PV_STORE_ENTRIES - 1)]; }

// Row `into` gets m followed by the line of row `from`, cut to MAX_PLY moves.
void copy_after(std::array<ShortMove, MAX_PLY + 1>& into, const ShortMove& m,
                const std::array<ShortMove, MAX_PLY + 1>& from) {
    into[0] = m;
    int i = 0;
    while (i < MAX_PLY - 1 && from[i].from != 0) {
        into[i + 1] = from[i];
        ++i;
    }
    into[i + 1] = ShortMove{};
}

// m as a line records it; m has been taken back.
ShortMove line_move(const Move& m) {
    const std::int32_t piece = pos.board[m.from];
    ShortMove first{};
    first.from = m.from;
    first.to = m.to;
    first.capture_flag = static_cast<std::int8_t>(m.captured);
    first.piece_type = static_cast<std::int8_t>(piece < 0 ? -piece : piece);
    first.promotion = static_cast<std::int8_t>(m.promotion);
    return first;
}

}  // namespace

// The child's line follows, its ending record included. A row has room for
// MAX_PLY moves and the ending record, so a line that would not fit is cut.
void update_pv(const Move& m) {
    const ShortMove first = line_move(m);
    copy_after(pv[pos.ply], first, pv[pos.ply + 1]);
    copy_after(whole_pv[pos.ply], first, whole_pv[pos.ply + 1]);
}

void whole_pv_update(const Move& m) { copy_after(whole_pv[pos.ply], line_move(m), whole_pv[pos.ply + 1]); }

void pv_store_save() {
    PvStoreEntry& entry = pv_store_slot();
    const auto& row = whole_pv[pos.ply];
    entry.key = pos.hash_key;
    int i = 0;
    for (; i < MAX_PLY && row[i].from != 0; ++i) entry.line[i] = row[i];
    entry.line[i] = ShortMove{};
}

void pv_store_load() {
    const PvStoreEntry& entry = pv_store_slot();
    auto& row = whole_pv[pos.ply];
    row[0] = ShortMove{};
    if (entry.key != pos.hash_key) return;
    int i = 0;
    for (; i < MAX_PLY && entry.line[i].from != 0; ++i) row[i] = entry.line[i];
    row[i] = ShortMove{};
}

void pv_store_clear() {
    for (PvStoreEntry& entry : pv_store) {
        entry.key = 0;
        entry.line[0] = ShortMove{};
    }
}
