// tools/training_record.h: one training position in 32 bytes, as
// tavrena-selfplay writes them and tavrena-train reads them. A data file is
// nothing but these records back to back (little-endian, no header), so files
// join with cat and a record's place is its index times 32.
//
// The men: occupancy has bit 8 * (rank - 1) + (file - 1) set for each square
// that holds a man (a1 = bit 0, h8 = bit 63); pieces holds one 4-bit code per
// set bit, in the order of the bits from a1 up, two to a byte, the first in
// the low half: colour * 8 + kind, colour 0 White and 1 Black, kind pawn 1,
// knight 2, bishop 3, rook 4, queen 5, king 6.
//
// The labels are both from White's view: score is the search's score in
// centipawns (never a mate score), result 1 when White won the game, 0 drawn,
// -1 lost.
#pragma once
#include <cstdint>
#include <cstring>

struct TrainingRecord {
    std::uint64_t occupancy;    // one bit per man, a1 = bit 0
    std::uint8_t pieces[16];    // 4-bit codes of the men, in occupancy's bit order
    std::int16_t score;         // search score, centipawns, White's view
    std::int8_t result;         // game result, White's view: 1, 0 or -1
    std::uint8_t side_to_move;  // 0 White, 1 Black
    std::uint16_t ply;          // plies played in the game before the position
    std::uint8_t fifty;         // plies since the last capture or pawn move (held to 255)
    std::uint8_t reserved;      // 0
};
static_assert(sizeof(TrainingRecord) == 32);

constexpr int RECORD_BYTES = 32;
constexpr int RECORD_MOST_MEN = 32;

// The record's men, decoded: squares[k] (a1 = 0) and codes[k] (colour * 8 +
// kind) of the k-th man in bit order. Returns the number of men.
inline int record_men(const TrainingRecord& r, int* squares, int* codes) {
    int count = 0;
    for (std::uint64_t set = r.occupancy; set != 0 && count < RECORD_MOST_MEN; set &= set - 1) {
        squares[count] = __builtin_ctzll(set);
        codes[count] = (r.pieces[count / 2] >> (4 * (count % 2))) & 15;
        ++count;
    }
    return count;
}

// A record from a board of 64 codes (a1 = 0; 0 empty, else colour * 8 +
// kind). False when it has more than 32 men.
inline bool record_from_board(const int* board64, TrainingRecord* r) {
    std::memset(r, 0, sizeof(*r));
    int count = 0;
    for (int square = 0; square < 64; ++square) {
        if (board64[square] == 0) continue;
        if (count == RECORD_MOST_MEN) return false;
        r->occupancy |= std::uint64_t{1} << square;
        r->pieces[count / 2] = static_cast<std::uint8_t>(r->pieces[count / 2] | (board64[square] << (4 * (count % 2))));
        ++count;
    }
    return true;
}
