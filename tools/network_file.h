// tools/network_file.h: the evaluation network's file (version 1), as the
// trainer writes it, and the integer score it stands for, computed plainly:
// the reference that a faster evaluation is held against.
//
// The file: a 40-byte header of little-endian uint32s ("TVNN", version 1, 768
// inputs, H hidden units a view, the activation, B output buckets, QA, QB,
// SCALE, the FNV-1a checksum of every byte after the header), then the int16
// hidden bias [H], the int16 input weights [768][H] (input = side * 384 +
// (kind - 1) * 64 + square, side 0 for the view's own men), the int16 output
// weights [B][2H] (the side to move's view first) and the int32 output bias [B].
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::uint32_t NETWORK_INPUTS = 768;
constexpr std::uint32_t NETWORK_HEADER_BYTES = 40;
constexpr std::uint32_t ACTIVATION_CLIPPED = 0, ACTIVATION_SQUARED_CLIPPED = 1;

struct NetworkFile {
    std::uint32_t hidden = 128;     // units a view, a multiple of 32 in 32..1024
    std::uint32_t activation = 0;   // ACTIVATION_CLIPPED or ACTIVATION_SQUARED_CLIPPED
    std::uint32_t buckets = 1;      // 1, or 8 by the men on the board
    std::uint32_t qa = 255, qb = 64, scale = 400;  // activation and output scales; centipawns of one unit
    std::vector<std::int16_t> hidden_bias;     // [hidden]
    std::vector<std::int16_t> input_weights;   // [768][hidden]
    std::vector<std::int16_t> output_weights;  // [buckets][2 * hidden]
    std::vector<std::int32_t> output_bias;     // [buckets]
};

// Writes net to path; false when the file cannot be written (nothing is said).
bool network_write(const char* path, const NetworkFile& net);
// Reads path into net. nullptr when it is a sound file of a shape the format
// allows, else what is wrong with it (net is then half-filled).
const char* network_read(const char* path, NetworkFile* net);
// FNV-1a, 32 bits, of size bytes.
std::uint32_t network_checksum(const std::uint8_t* bytes, std::size_t size);

// The output bucket of a position with men men on the board, kings included.
inline int network_bucket(const NetworkFile& net, int men) { return net.buckets == 8 ? (men - 2) / 4 : 0; }

// The network's score of a position, in centipawns from the side to move's
// view, by the format's integer formula: count men, squares[k] (a1 = 0, h8 =
// 63) and codes[k] (colour * 8 + kind: colour 0 White, 1 Black; kind pawn 1 ..
// king 6), side_to_move 0 White, 1 Black.
std::int32_t network_reference_score(const NetworkFile& net, const int* squares, const int* codes, int count,
                                     int side_to_move);
