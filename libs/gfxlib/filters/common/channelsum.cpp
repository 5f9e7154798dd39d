/*
 * Replaces each pixel by the table entry for its channel sum. An AVX2 loop takes the whole groups
 * of eight where the processor has it, and a scalar loop does the rest, or the entire row
 * otherwise.
 */
#include "gfxlib/filters/common/channelsum.h"

#include "image/cpufeatures.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MIRELLE_SUM_AVX2 1
#endif

namespace {

#if defined(MIRELLE_SUM_AVX2)

// Only this function is compiled for AVX2, so the caller must check the processor first. Returns
// how many pixels were done, a multiple of eight: 16 for a row of 19.
__attribute__((target("avx2"))) int MapChannelSum8(const u32* table, const u32* in, u32* out, int w) {
    const __m256i m = _mm256_set1_epi32(255);
    const int* base = reinterpret_cast<const int*>(table);
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i sum = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_and_si256(p, m), _mm256_and_si256(_mm256_srli_epi32(p, 8), m)),
            _mm256_and_si256(_mm256_srli_epi32(p, 16), m));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_i32gather_epi32(base, sum, 4));
    }
    return i;
}

#endif

} // namespace

void MapChannelSumRow(const u32* table, const u32* in, u32* out, int w) {
    int i = 0;
#if defined(MIRELLE_SUM_AVX2)
    if (CpuHasAvx2()) i = MapChannelSum8(table, in, out, w);
#endif
    for (; i < w; i++) {
        const u32 p = in[i];
        out[i] = table[((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)];
    }
}
