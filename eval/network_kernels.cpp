// eval/network_kernels.cpp: the network's arithmetic in plain code, SSE2 and
// AVX2 (x86, chosen at run time: a program built for every x86-64 processor
// still runs where AVX2 is missing) and WebAssembly's 128-bit vectors (the
// browser build, compiled with them). The plain code is the reference the
// tests hold the others against.
#include "eval/network_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NETWORK_X86 1
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace {

// ---------------------------------------------------------------------------
// Plain code. Sums are taken in unsigned arithmetic, whose wrapping C++ defines,
// so that they agree with the vector lanes whatever the weights.
// ---------------------------------------------------------------------------
void plain_update(std::int16_t* dst, const std::int16_t* src, const std::int16_t* const* add, int adds,
                  const std::int16_t* const* sub, int subs, int hidden) {
    for (int j = 0; j < hidden; ++j) {
        std::uint16_t v = static_cast<std::uint16_t>(src[j]);
        for (int r = 0; r < adds; ++r) v = static_cast<std::uint16_t>(v + static_cast<std::uint16_t>(add[r][j]));
        for (int r = 0; r < subs; ++r) v = static_cast<std::uint16_t>(v - static_cast<std::uint16_t>(sub[r][j]));
        dst[j] = static_cast<std::int16_t>(v);
    }
}


std::int32_t clip(std::int16_t x, int qa) { return x < 0 ? 0 : (x > qa ? qa : x); }

std::int32_t plain_clipped(const std::int16_t* mover, const std::int16_t* other, const std::int16_t* weights,
                           int hidden, int qa) {
    std::uint32_t sum = 0;
    for (int j = 0; j < hidden; ++j) {
        sum += static_cast<std::uint32_t>(clip(mover[j], qa) * weights[j]);
        sum += static_cast<std::uint32_t>(clip(other[j], qa) * weights[hidden + j]);
    }
    return static_cast<std::int32_t>(sum);
}

std::int32_t plain_squared(const std::int16_t* mover, const std::int16_t* other, const std::int16_t* weights,
                           int hidden, int qa) {
    std::uint32_t sum = 0;
    for (int j = 0; j < hidden; ++j) {
        const std::int32_t m = clip(mover[j], qa), o = clip(other[j], qa);
        sum += static_cast<std::uint32_t>(m * weights[j]) * static_cast<std::uint32_t>(m);
        sum += static_cast<std::uint32_t>(o * weights[hidden + j]) * static_cast<std::uint32_t>(o);
    }
    return static_cast<std::int32_t>(sum);
}


#if NETWORK_X86
// ---------------------------------------------------------------------------
// x86. Every load and store is unaligned: the 32-bit and Windows compilers do
// not promise 16- or 32-byte stack alignment.
// ---------------------------------------------------------------------------
#define SSE2_ATTRIBUTE __attribute__((target("sse2")))
#define AVX2_ATTRIBUTE __attribute__((target("avx2")))

SSE2_ATTRIBUTE void sse2_update(std::int16_t* dst, const std::int16_t* src, const std::int16_t* const* add,
                                int adds, const std::int16_t* const* sub, int subs, int hidden) {
    for (int j = 0; j < hidden; j += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
        for (int r = 0; r < adds; ++r)
            v = _mm_add_epi16(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(add[r] + j)));
        for (int r = 0; r < subs; ++r)
            v = _mm_sub_epi16(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub[r] + j)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), v);
    }
}


SSE2_ATTRIBUTE std::int32_t sse2_sum(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
    return _mm_cvtsi128_si32(v);
}

// squared: (a * w) in 16 bits (|a * w| < 2^15 for the shapes the loader takes),
// then multiplied by a and summed in pairs into 32 bits.
template <bool squared>
SSE2_ATTRIBUTE std::int32_t sse2_output(const std::int16_t* mover, const std::int16_t* other,
                                        const std::int16_t* weights, int hidden, int qa) {
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(static_cast<short>(qa));
    __m128i sum = _mm_setzero_si128();
    for (int view = 0; view < 2; ++view) {
        const std::int16_t* acc = view == 0 ? mover : other;
        const std::int16_t* w = weights + view * hidden;
        for (int j = 0; j < hidden; j += 8) {
            const __m128i a = _mm_min_epi16(
                _mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + j)), zero), top);
            const __m128i wj = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + j));
            sum = _mm_add_epi32(sum, squared ? _mm_madd_epi16(_mm_mullo_epi16(a, wj), a) : _mm_madd_epi16(a, wj));
        }
    }
    return sse2_sum(sum);
}

SSE2_ATTRIBUTE std::int32_t sse2_clipped(const std::int16_t* m, const std::int16_t* o, const std::int16_t* w,
                                         int hidden, int qa) {
    return sse2_output<false>(m, o, w, hidden, qa);
}
SSE2_ATTRIBUTE std::int32_t sse2_squared(const std::int16_t* m, const std::int16_t* o, const std::int16_t* w,
                                         int hidden, int qa) {
    return sse2_output<true>(m, o, w, hidden, qa);
}

AVX2_ATTRIBUTE void avx2_update(std::int16_t* dst, const std::int16_t* src, const std::int16_t* const* add,
                                int adds, const std::int16_t* const* sub, int subs, int hidden) {
    for (int j = 0; j < hidden; j += 16) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + j));
        for (int r = 0; r < adds; ++r)
            v = _mm256_add_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(add[r] + j)));
        for (int r = 0; r < subs; ++r)
            v = _mm256_sub_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sub[r] + j)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + j), v);
    }
}


template <bool squared>
AVX2_ATTRIBUTE std::int32_t avx2_output(const std::int16_t* mover, const std::int16_t* other,
                                        const std::int16_t* weights, int hidden, int qa) {
    const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(static_cast<short>(qa));
    __m256i sum = _mm256_setzero_si256();
    for (int view = 0; view < 2; ++view) {
        const std::int16_t* acc = view == 0 ? mover : other;
        const std::int16_t* w = weights + view * hidden;
        for (int j = 0; j < hidden; j += 16) {
            const __m256i a = _mm256_min_epi16(
                _mm256_max_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + j)), zero), top);
            const __m256i wj = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + j));
            sum = _mm256_add_epi32(sum, squared ? _mm256_madd_epi16(_mm256_mullo_epi16(a, wj), a)
                                                : _mm256_madd_epi16(a, wj));
        }
    }
    __m128i half = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    half = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4E));
    half = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0xB1));
    return _mm_cvtsi128_si32(half);
}

AVX2_ATTRIBUTE std::int32_t avx2_clipped(const std::int16_t* m, const std::int16_t* o, const std::int16_t* w,
                                         int hidden, int qa) {
    return avx2_output<false>(m, o, w, hidden, qa);
}
AVX2_ATTRIBUTE std::int32_t avx2_squared(const std::int16_t* m, const std::int16_t* o, const std::int16_t* w,
                                         int hidden, int qa) {
    return avx2_output<true>(m, o, w, hidden, qa);
}

#endif

#if defined(__wasm_simd128__)
// ---------------------------------------------------------------------------
// WebAssembly's 128-bit vectors: the same lanes as SSE2.
// ---------------------------------------------------------------------------
// The loop with the counts of rows fixed: a quiet move adds one row and takes
// one away, a capture takes two, a castling moves two men.
template <int adds, int subs>
void wasm_update_fixed(std::int16_t* dst, const std::int16_t* src, const std::int16_t* const* add,
                       const std::int16_t* const* sub, int hidden) {
    for (int j = 0; j < hidden; j += 8) {
        v128_t v = wasm_v128_load(src + j);
        for (int r = 0; r < adds; ++r) v = wasm_i16x8_add(v, wasm_v128_load(add[r] + j));
        for (int r = 0; r < subs; ++r) v = wasm_i16x8_sub(v, wasm_v128_load(sub[r] + j));
        wasm_v128_store(dst + j, v);
    }
}

void wasm_update(std::int16_t* dst, const std::int16_t* src, const std::int16_t* const* add, int adds,
                 const std::int16_t* const* sub, int subs, int hidden) {
    if (adds == 1 && subs == 1) return wasm_update_fixed<1, 1>(dst, src, add, sub, hidden);
    if (adds == 1 && subs == 2) return wasm_update_fixed<1, 2>(dst, src, add, sub, hidden);
    for (int j = 0; j < hidden; j += 8) {
        v128_t v = wasm_v128_load(src + j);
        for (int r = 0; r < adds; ++r) v = wasm_i16x8_add(v, wasm_v128_load(add[r] + j));
        for (int r = 0; r < subs; ++r) v = wasm_i16x8_sub(v, wasm_v128_load(sub[r] + j));
        wasm_v128_store(dst + j, v);
    }
}

template <bool squared>
std::int32_t wasm_output(const std::int16_t* mover, const std::int16_t* other, const std::int16_t* weights,
                         int hidden, int qa) {
    const v128_t zero = wasm_i16x8_splat(0), top = wasm_i16x8_splat(static_cast<std::int16_t>(qa));
    v128_t sum = wasm_i32x4_splat(0);
    for (int view = 0; view < 2; ++view) {
        const std::int16_t* acc = view == 0 ? mover : other;
        const std::int16_t* w = weights + view * hidden;
        for (int j = 0; j < hidden; j += 8) {
            const v128_t a = wasm_i16x8_min(wasm_i16x8_max(wasm_v128_load(acc + j), zero), top);
            const v128_t wj = wasm_v128_load(w + j);
            sum = wasm_i32x4_add(sum, squared ? wasm_i32x4_dot_i16x8(wasm_i16x8_mul(a, wj), a)
                                              : wasm_i32x4_dot_i16x8(a, wj));
        }
    }
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(wasm_i32x4_extract_lane(sum, 0)) + static_cast<std::uint32_t>(wasm_i32x4_extract_lane(sum, 1)) +
        static_cast<std::uint32_t>(wasm_i32x4_extract_lane(sum, 2)) + static_cast<std::uint32_t>(wasm_i32x4_extract_lane(sum, 3)));
}

std::int32_t wasm_clipped(const std::int16_t* m, const std::int16_t* o, const std::int16_t* w, int hidden, int qa) {
    return wasm_output<false>(m, o, w, hidden, qa);
}
std::int32_t wasm_squared(const std::int16_t* m, const std::int16_t* o, const std::int16_t* w, int hidden, int qa) {
    return wasm_output<true>(m, o, w, hidden, qa);
}

#endif

}  // namespace

bool network_simd_available(int simd) {
    switch (simd) {
    case SIMD_PLAIN: return true;
#if NETWORK_X86
    case SIMD_SSE2: return __builtin_cpu_supports("sse2");
    case SIMD_AVX2: return __builtin_cpu_supports("avx2");
#endif
#if defined(__wasm_simd128__)
    case SIMD_WASM128: return true;
#endif
    default: return false;
    }
}

void network_update(int simd, std::int16_t* dst, const std::int16_t* src, const std::int16_t* const* add, int adds,
                    const std::int16_t* const* sub, int subs, int hidden) {
    switch (simd) {
#if NETWORK_X86
    case SIMD_SSE2: sse2_update(dst, src, add, adds, sub, subs, hidden); return;
    case SIMD_AVX2: avx2_update(dst, src, add, adds, sub, subs, hidden); return;
#endif
#if defined(__wasm_simd128__)
    case SIMD_WASM128: wasm_update(dst, src, add, adds, sub, subs, hidden); return;
#endif
    default: plain_update(dst, src, add, adds, sub, subs, hidden); return;
    }
}

std::int32_t network_output_sum(int simd, bool squared, const std::int16_t* mover, const std::int16_t* other,
                                const std::int16_t* weights, int hidden, int qa) {
    switch (simd) {
#if NETWORK_X86
    case SIMD_SSE2: return squared ? sse2_squared(mover, other, weights, hidden, qa)
                                   : sse2_clipped(mover, other, weights, hidden, qa);
    case SIMD_AVX2: return squared ? avx2_squared(mover, other, weights, hidden, qa)
                                   : avx2_clipped(mover, other, weights, hidden, qa);
#endif
#if defined(__wasm_simd128__)
    case SIMD_WASM128: return squared ? wasm_squared(mover, other, weights, hidden, qa)
                                      : wasm_clipped(mover, other, weights, hidden, qa);
#endif
    default: return squared ? plain_squared(mover, other, weights, hidden, qa)
                            : plain_clipped(mover, other, weights, hidden, qa);
    }
}
