// eval/network_kernels.h: the network's arithmetic, once per instruction set.
// network.cpp owns the weights and the accumulators; these routines only add
// rows and take the output sum, and every version of them computes the same
// integers: int16 lanes that wrap, int32 sums taken modulo 2^32.
#pragma once
#include <cstdint>

// The longest list of rows one call adds or takes away: a castling moves two
// men, a capture takes one man off and moves another.
constexpr int NETWORK_MOST_ROWS = 2;

// The instruction sets, the plainest first. hidden is a multiple of 32 for all.
enum NetworkSimd : int { SIMD_PLAIN, SIMD_SSE2, SIMD_AVX2, SIMD_WASM128, SIMD_COUNT };

bool network_simd_available(int simd);  // this build and this processor can run it

// The arithmetic on one set, simd an available one. The sets are chosen by a
// switch of direct calls, not through pointers: the browser build's Asyncify
// instruments every function that makes an indirect call.
// dst[j] = src[j] + sum of add[r][j] - sum of sub[r][j], for j < hidden.
void network_update(int simd, std::int16_t* dst, const std::int16_t* src, const std::int16_t* const* add, int adds,
                    const std::int16_t* const* sub, int subs, int hidden);
// The output sum of the two views against their weights (the mover's view
// against weights[0 .. hidden), the other against weights[hidden .. 2 hidden)),
// each unit clipped to 0..qa: clipped adds a * w, squared adds (a * w) * a.
std::int32_t network_output_sum(int simd, bool squared, const std::int16_t* mover, const std::int16_t* other,
                                const std::int16_t* weights, int hidden, int qa);
