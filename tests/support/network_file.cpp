// tests/support/network_file.cpp: network files made in memory for the tests.
#include "tests/support/network_file.h"

#include <cstdio>

void put_u32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void seal_network_file(std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 2166136261u;  // FNV-1a
    for (std::size_t i = NETWORK_HEADER_BYTES; i < bytes.size(); ++i) sum = (sum ^ bytes[i]) * 16777619u;
    put_u32(bytes, NETWORK_CHECKSUM_AT, sum);
}

std::vector<std::uint8_t> make_network_file(int hidden, int activation, int buckets, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(NETWORK_HEADER_BYTES);
    bytes[0] = 'T', bytes[1] = 'V', bytes[2] = 'N', bytes[3] = 'N';
    const std::uint32_t header[] = {1, 768, static_cast<std::uint32_t>(hidden), static_cast<std::uint32_t>(activation),
                                    static_cast<std::uint32_t>(buckets), 255, 64, 400};
    for (std::size_t i = 0; i < 8; ++i) put_u32(bytes, 4 + 4 * i, header[i]);
    std::uint32_t state = seed;
    auto next = [&](int spread) {  // -spread .. spread
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(2 * spread + 1)) - spread;
    };
    auto push16 = [&](int v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    const std::size_t h = static_cast<std::size_t>(hidden), b = static_cast<std::size_t>(buckets);
    for (std::size_t j = 0; j < h; ++j) push16(next(60) + 40);           // biases, most units active
    for (std::size_t i = 0; i < 768 * h; ++i) push16(next(12));         // first layer
    for (std::size_t i = 0; i < 2 * b * h; ++i) push16(next(100));      // output weights
    for (std::size_t i = 0; i < b; ++i) {
        bytes.resize(bytes.size() + 4);
        put_u32(bytes, bytes.size() - 4, static_cast<std::uint32_t>(next(5000)));
    }
    seal_network_file(bytes);
    return bytes;
}

std::vector<std::uint8_t> read_file_bytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    std::uint8_t buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(file);
    return bytes;
}

bool write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
