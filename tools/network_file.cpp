// tools/network_file.cpp: writing and reading the network file, and its score
// by the integer formula, one plain loop at a time.
#include "tools/network_file.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_i16(std::vector<std::uint8_t>& out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

std::uint32_t get_u32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
std::int16_t get_i16(const std::uint8_t* at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
}

std::size_t weight_bytes(std::uint64_t hidden, std::uint64_t buckets) {
    return static_cast<std::size_t>(2 * hidden + 2 * NETWORK_INPUTS * hidden + 4 * buckets * hidden + 4 * buckets);
}

}  // namespace

std::uint32_t network_checksum(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

bool network_write(const char* path, const NetworkFile& net) {
    std::vector<std::uint8_t> body;
    body.reserve(weight_bytes(net.hidden, net.buckets));
    for (const std::int16_t v : net.hidden_bias) put_i16(body, v);
    for (const std::int16_t v : net.input_weights) put_i16(body, v);
    for (const std::int16_t v : net.output_weights) put_i16(body, v);
    for (const std::int32_t v : net.output_bias) put_u32(body, static_cast<std::uint32_t>(v));
    std::vector<std::uint8_t> header;
    header.insert(header.end(), {'T', 'V', 'N', 'N'});
    for (const std::uint32_t v : {1u, NETWORK_INPUTS, net.hidden, net.activation, net.buckets, net.qa, net.qb, net.scale})
        put_u32(header, v);
    put_u32(header, network_checksum(body.data(), body.size()));
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    const bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
                    std::fwrite(body.data(), 1, body.size(), out) == body.size();
    return std::fclose(out) == 0 && ok;
}

const char* network_read(const char* path, NetworkFile* net) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) return "cannot be opened";
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
    const bool read_fault = std::ferror(in) != 0;
    std::fclose(in);
    if (read_fault) return "cannot be read";
    if (bytes.size() < NETWORK_HEADER_BYTES) return "too short for its header";
    if (std::memcmp(bytes.data(), "TVNN", 4) != 0) return "not a network file (no TVNN)";
    const std::uint8_t* h = bytes.data();
    if (get_u32(h + 4) != 1) return "a version other than 1";
    if (get_u32(h + 8) != NETWORK_INPUTS) return "not 768 inputs";
    net->hidden = get_u32(h + 12);
    net->activation = get_u32(h + 16);
    net->buckets = get_u32(h + 20);
    net->qa = get_u32(h + 24);
    net->qb = get_u32(h + 28);
    net->scale = get_u32(h + 32);
    if (net->hidden < 32 || net->hidden > 1024 || net->hidden % 32 != 0) return "hidden units not a multiple of 32 in 32..1024";
    if (net->activation > ACTIVATION_SQUARED_CLIPPED) return "an unknown activation";
    if (net->buckets != 1 && net->buckets != 8) return "output buckets neither 1 nor 8";
    if (net->qa == 0 || net->qb == 0 || net->qa > 32767 || net->qb > 32767 || net->scale == 0) return "a scale out of range";
    if (bytes.size() != NETWORK_HEADER_BYTES + weight_bytes(net->hidden, net->buckets)) return "the wrong size for its shape";
    const std::uint8_t* at = h + NETWORK_HEADER_BYTES;
    if (network_checksum(at, bytes.size() - NETWORK_HEADER_BYTES) != get_u32(h + 36)) return "a bad checksum";
    const std::size_t hidden = net->hidden, buckets = net->buckets;
    net->hidden_bias.resize(hidden);
    net->input_weights.resize(NETWORK_INPUTS * hidden);
    net->output_weights.resize(buckets * 2 * hidden);
    net->output_bias.resize(buckets);
    for (std::int16_t& v : net->hidden_bias) v = get_i16(at), at += 2;
    for (std::int16_t& v : net->input_weights) v = get_i16(at), at += 2;
    for (std::int16_t& v : net->output_weights) v = get_i16(at), at += 2;
    for (std::int32_t& v : net->output_bias) v = static_cast<std::int32_t>(get_u32(at)), at += 4;
    return nullptr;
}

std::int32_t network_reference_score(const NetworkFile& net, const int* squares, const int* codes, int count,
                                     int side_to_move) {
    // 1. The two views' accumulators, in int16 as the format keeps them.
    const std::size_t hidden = net.hidden;
    std::vector<std::int16_t> view[2];  // [0] White's view, [1] Black's (the board turned)
    view[0] = view[1] = net.hidden_bias;
    for (int k = 0; k < count; ++k) {
        const int colour = codes[k] >> 3, kind = codes[k] & 7;
        for (int v = 0; v < 2; ++v) {
            const int side = colour == v ? 0 : 1;
            const int square = v == 0 ? squares[k] : squares[k] ^ 56;
            const std::int16_t* row = &net.input_weights[(static_cast<std::size_t>(side * 384 + (kind - 1) * 64 + square)) * hidden];
            for (std::size_t j = 0; j < hidden; ++j) view[v][j] = static_cast<std::int16_t>(view[v][j] + row[j]);
        }
    }

    // 2. The output of the bucket: the mover's view against the first half of
    //    the weights, the other view against the second, wrapping in 32 bits.
    const int b = network_bucket(net, count);
    const std::int16_t* w = &net.output_weights[static_cast<std::size_t>(b) * 2 * hidden];
    const std::vector<std::int16_t>& mover = view[side_to_move];
    const std::vector<std::int16_t>& other = view[1 - side_to_move];
    const std::int32_t qa = static_cast<std::int32_t>(net.qa);
    std::uint32_t sum = 0;
    for (std::size_t j = 0; j < 2 * hidden; ++j) {
        const std::int32_t x = j < hidden ? mover[j] : other[j - hidden];
        const std::int32_t a = x < 0 ? 0 : (x > qa ? qa : x);
        const std::int32_t term = net.activation == ACTIVATION_CLIPPED ? a * w[j] : (a * w[j]) * a;
        sum += static_cast<std::uint32_t>(term);
    }
    std::int32_t total = static_cast<std::int32_t>(sum);
    if (net.activation == ACTIVATION_SQUARED_CLIPPED) total /= qa;
    total = static_cast<std::int32_t>(static_cast<std::uint32_t>(total) + static_cast<std::uint32_t>(net.output_bias[b]));
    return static_cast<std::int32_t>(static_cast<std::int64_t>(total) * net.scale / (static_cast<std::int64_t>(net.qa) * net.qb));
}
