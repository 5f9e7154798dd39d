#include "gfxlib/filters/sketch/detailconvolve.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// The four products of one pixel's floats with a kernel entry, added to its two pairs of sums.
inline void AddProducts(__m128 pixel, __m128 k, __m128d& lo, __m128d& hi) {
    const __m128 p = _mm_mul_ps(pixel, k);
    lo = _mm_add_pd(lo, _mm_cvtps_pd(p));
    hi = _mm_add_pd(hi, _mm_cvtps_pd(_mm_movehl_ps(p, p)));
}

inline void StoreSums(__m128d lo, __m128d hi, u8* out) {
    double s[4];
    _mm_storeu_pd(s, lo);
    _mm_storeu_pd(s + 2, hi);
    for (int c = 0; c < 4; c++) out[c] = DetailByte(s[c]);
}

// Four bytes (one pixel) as four floats.
inline __m128 PixelFloats(const u8* p) {
    int word;
    __builtin_memcpy(&word, p, 4);
    const __m128i z = _mm_setzero_si128();
    const __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), z), z);
    return _mm_cvtepi32_ps(v);
}
#endif

} // namespace

void DetailConvolveLine(const u8* src, int w, const float* kernel, int n, float* scratch, u8* out) {
    if (w <= 0 || n <= 0) return;
    const int count = (w + n - 1) * 4;
    for (int j = 0; j < count; j++) scratch[j] = float(src[j]);
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, eight independent pairs of sums.
    for (; i + 4 <= w; i += 4) {
        __m128d a0 = _mm_setzero_pd(), b0 = a0, a1 = a0, b1 = a0, a2 = a0, b2 = a0, a3 = a0, b3 = a0;
        const float* p = scratch + size_t(i) * 4;
        for (int k = 0; k < n; k++, p += 4) {
            const __m128 kk = _mm_set1_ps(kernel[k]);
            AddProducts(_mm_loadu_ps(p), kk, a0, b0);
            AddProducts(_mm_loadu_ps(p + 4), kk, a1, b1);
            AddProducts(_mm_loadu_ps(p + 8), kk, a2, b2);
            AddProducts(_mm_loadu_ps(p + 12), kk, a3, b3);
        }
        u8* o = out + size_t(i) * 4;
        StoreSums(a0, b0, o);
        StoreSums(a1, b1, o + 4);
        StoreSums(a2, b2, o + 8);
        StoreSums(a3, b3, o + 12);
    }
#endif
    for (; i < w; i++)
        for (int c = 0; c < 4; c++) {
            double s = 0;
            for (int k = 0; k < n; k++) s += double(scratch[size_t(i + k) * 4 + size_t(c)] * kernel[k]);
            out[size_t(i) * 4 + size_t(c)] = DetailByte(s);
        }
}

void DetailConvolveColumns(const u8* const* lines, int n, int w, const float* kernel, u8* out) {
    if (w <= 0 || n <= 0) return;
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time: sixteen bytes of each line widened to floats once per line.
    const __m128i z = _mm_setzero_si128();
    for (; i + 4 <= w; i += 4) {
        __m128d a0 = _mm_setzero_pd(), b0 = a0, a1 = a0, b1 = a0, a2 = a0, b2 = a0, a3 = a0, b3 = a0;
        const size_t at = size_t(i) * 4;
        for (int k = 0; k < n; k++) {
            const __m128 kk = _mm_set1_ps(kernel[k]);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[k] + at));
            const __m128i lo16 = _mm_unpacklo_epi8(bytes, z), hi16 = _mm_unpackhi_epi8(bytes, z);
            AddProducts(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo16, z)), kk, a0, b0);
            AddProducts(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo16, z)), kk, a1, b1);
            AddProducts(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi16, z)), kk, a2, b2);
            AddProducts(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi16, z)), kk, a3, b3);
        }
        u8* o = out + at;
        StoreSums(a0, b0, o);
        StoreSums(a1, b1, o + 4);
        StoreSums(a2, b2, o + 8);
        StoreSums(a3, b3, o + 12);
    }
    for (; i < w; i++) {
        __m128d lo = _mm_setzero_pd(), hi = lo;
        for (int k = 0; k < n; k++)
            AddProducts(PixelFloats(lines[k] + size_t(i) * 4), _mm_set1_ps(kernel[k]), lo, hi);
        StoreSums(lo, hi, out + size_t(i) * 4);
    }
#endif
    for (; i < w; i++)
        for (int c = 0; c < 4; c++) {
            double s = 0;
            for (int k = 0; k < n; k++) s += double(float(lines[k][size_t(i) * 4 + size_t(c)]) * kernel[k]);
            out[size_t(i) * 4 + size_t(c)] = DetailByte(s);
        }
}
