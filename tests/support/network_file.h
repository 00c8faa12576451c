// tests/support/network_file.h: network files for the tests, made in memory: a
// well-formed network of any shape with small pseudo-random weights, and the
// header fields by offset, so that a test can damage one field at a time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Offsets of the header's fields (all 32-bit, little-endian).
constexpr std::size_t NETWORK_VERSION_AT = 4, NETWORK_HIDDEN_AT = 12, NETWORK_ACTIVATION_AT = 16,
                      NETWORK_CHECKSUM_AT = 36, NETWORK_HEADER_BYTES = 40;

// A network of hidden units a view, activation 0 (clipped) or 1 (squared
// clipped), 1 or 8 output buckets, scales 255, 64 and 400; the weights follow
// from seed. Its checksum is right.
std::vector<std::uint8_t> make_network_file(int hidden, int activation, int buckets, std::uint32_t seed);
// The header's checksum written afresh for the bytes after it.
void seal_network_file(std::vector<std::uint8_t>& bytes);
void put_u32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
// A file's bytes, or empty when it cannot be read; and the other way round.
std::vector<std::uint8_t> read_file_bytes(const std::string& path);
bool write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
