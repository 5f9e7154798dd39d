#include "gfxlib/filters/blur/convolvelines.h"

#include "image/cpufeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MIRELLE_CONVOLVE_AVX 1
#endif

namespace {

inline u8 ToByte(double s) {
    const int v = int(s * kConvolutionGain);
    return u8(v < 0 ? 0 : v > 255 ? 255 : v);
}

#if defined(__SSE2__)
// Four doubles truncated, clamped to 0 .. 255 and stored as four bytes. The sums stay far inside the
// int range for kernels of a sane size, so the truncating conversion never saturates.
inline void StoreBytes4(__m128d lo, __m128d hi, const __m128d gain, u8* out) {
    const __m128i a = _mm_cvttpd_epi32(_mm_mul_pd(lo, gain));
    const __m128i b = _mm_cvttpd_epi32(_mm_mul_pd(hi, gain));
    const __m128i v = _mm_unpacklo_epi64(a, b);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128());
    const int word = _mm_cvtsi128_si32(bytes);
    __builtin_memcpy(out, &word, 4);
}

// Two pixels' sums along a line, one tap after another in kernel order.
inline void AddAlongLine8(const double* p, const double* kernel, int n, __m128d& s0, __m128d& s1, __m128d& s2,
                          __m128d& s3) {
    for (int k = 0; k < n; k++, p += 4) {
        const __m128d kk = _mm_set1_pd(kernel[k]);
        s0 = _mm_add_pd(s0, _mm_mul_pd(_mm_loadu_pd(p), kk));
        s1 = _mm_add_pd(s1, _mm_mul_pd(_mm_loadu_pd(p + 2), kk));
        s2 = _mm_add_pd(s2, _mm_mul_pd(_mm_loadu_pd(p + 4), kk));
        s3 = _mm_add_pd(s3, _mm_mul_pd(_mm_loadu_pd(p + 6), kk));
    }
}

// Eight bytes of one line times a tap, added to four sums of two bytes each.
inline void AddBytes8(const u8* p, __m128d kk, __m128d& s0, __m128d& s1, __m128d& s2, __m128d& s3) {
    const __m128i z = _mm_setzero_si128();
    long long q;
    __builtin_memcpy(&q, p, 8);
    const __m128i w16 = _mm_unpacklo_epi8(_mm_cvtsi64_si128(q), z);
    const __m128i lo = _mm_unpacklo_epi16(w16, z), hi = _mm_unpackhi_epi16(w16, z);
    s0 = _mm_add_pd(s0, _mm_mul_pd(_mm_cvtepi32_pd(lo), kk));
    s1 = _mm_add_pd(s1, _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(lo, 0xEE)), kk));
    s2 = _mm_add_pd(s2, _mm_mul_pd(_mm_cvtepi32_pd(hi), kk));
    s3 = _mm_add_pd(s3, _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(hi, 0xEE)), kk));
}

#endif

#if defined(MIRELLE_CONVOLVE_AVX)
// Four lanes of doubles where the processor has them, chosen at run time. Each lane still adds its
// taps one after another in kernel order, multiply then add (no fused form), so the bytes are those of
// the two-lane and plain forms.
__attribute__((target("avx"))) inline __m128i ToInts(__m256d s, __m256d gain) {
    return _mm256_cvttpd_epi32(_mm256_mul_pd(s, gain));
}

// Sixteen bytes from four sums of four, clamped as the byte conversion does.
__attribute__((target("avx"))) inline void StoreBytes16(__m256d s0, __m256d s1, __m256d s2, __m256d s3,
                                                        __m256d gain, u8* out) {
    const __m128i a = _mm_packs_epi32(ToInts(s0, gain), ToInts(s1, gain));
    const __m128i b = _mm_packs_epi32(ToInts(s2, gain), ToInts(s3, gain));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
}

// Four pixels' sums along a line (p holds their doubles and the n - 1 after them), one tap after
// another in kernel order.
__attribute__((target("avx"))) inline void AddAlongLine16(const double* p, const double* kernel, int n,
                                                          __m256d& s0, __m256d& s1, __m256d& s2,
                                                          __m256d& s3) {
    for (int k = 0; k < n; k++, p += 4) {
        const __m256d kk = _mm256_broadcast_sd(kernel + k);
        s0 = _mm256_add_pd(s0, _mm256_mul_pd(_mm256_loadu_pd(p), kk));
        s1 = _mm256_add_pd(s1, _mm256_mul_pd(_mm256_loadu_pd(p + 4), kk));
        s2 = _mm256_add_pd(s2, _mm256_mul_pd(_mm256_loadu_pd(p + 8), kk));
        s3 = _mm256_add_pd(s3, _mm256_mul_pd(_mm256_loadu_pd(p + 12), kk));
    }
}

// Four pixels at a time; returns how many pixels it did.
__attribute__((target("avx"))) int ConvolveLineAvx(const double* scratch, int w, const double* kernel, int n,
                                                   double bias, u8* out) {
    const __m256d gain = _mm256_set1_pd(kConvolutionGain), b = _mm256_set1_pd(bias);
    int i = 0;
    for (; i + 4 <= w; i += 4) {
        __m256d s0 = b, s1 = b, s2 = b, s3 = b;
        AddAlongLine16(scratch + size_t(i) * 4, kernel, n, s0, s1, s2, s3);
        StoreBytes16(s0, s1, s2, s3, gain, out + size_t(i) * 4);
    }
    return i;
}

// Sixteen bytes of one line times a tap, added to four sums of four bytes each.
__attribute__((target("avx"))) inline void AddBytes16(const u8* p, __m256d kk, __m256d& s0, __m256d& s1,
                                                      __m256d& s2, __m256d& s3) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    s0 = _mm256_add_pd(s0, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(v)), kk));
    s1 = _mm256_add_pd(s1, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(v, 4))), kk));
    s2 = _mm256_add_pd(s2, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(v, 8))), kk));
    s3 = _mm256_add_pd(s3, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(v, 12))), kk));
}

// Sixteen bytes at a time; returns how many bytes it did.
__attribute__((target("avx"))) int ConvolveColumnsAvx(const u8* const* lines, int n, int count,
                                                      const double* kernel, double bias, u8* out) {
    const __m256d gain = _mm256_set1_pd(kConvolutionGain), b = _mm256_set1_pd(bias);
    int j = 0;
    for (; j + 16 <= count; j += 16) {
        __m256d s0 = b, s1 = b, s2 = b, s3 = b;
        for (int k = 0; k < n; k++) {
            const __m256d kk = _mm256_broadcast_sd(kernel + k);
            AddBytes16(lines[k] + j, kk, s0, s1, s2, s3);
        }
        StoreBytes16(s0, s1, s2, s3, gain, out + j);
    }
    return j;
}

// The unrounded forms, four lanes at a time; each returns how many bytes or pixels it did.
__attribute__((target("avx"))) int SumColumnsAvx(const u8* const* lines, int n, int count,
                                                 const double* kernel, double* out) {
    int j = 0;
    for (; j + 16 <= count; j += 16) {
        __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
        for (int k = 0; k < n; k++) {
            const __m256d kk = _mm256_broadcast_sd(kernel + k);
            AddBytes16(lines[k] + j, kk, s0, s1, s2, s3);
        }
        _mm256_storeu_pd(out + j, s0);
        _mm256_storeu_pd(out + j + 4, s1);
        _mm256_storeu_pd(out + j + 8, s2);
        _mm256_storeu_pd(out + j + 12, s3);
    }
    return j;
}

__attribute__((target("avx"))) int SumAlongLineAvx(const double* in, int w, const double* kernel, int n,
                                                   double* out) {
    int i = 0;
    for (; i + 4 <= w; i += 4) {
        __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
        AddAlongLine16(in + size_t(i) * 4, kernel, n, s0, s1, s2, s3);
        double* o = out + size_t(i) * 4;
        _mm256_storeu_pd(o, s0);
        _mm256_storeu_pd(o + 4, s1);
        _mm256_storeu_pd(o + 8, s2);
        _mm256_storeu_pd(o + 12, s3);
    }
    return i;
}
#endif

} // namespace

void ConvolveLine(const u8* src, int w, const double* kernel, int n, double bias, double* scratch, u8* out) {
    if (w <= 0 || n <= 0) return;
    const int count = (w + n - 1) * 4;
    for (int j = 0; j < count; j++) scratch[j] = src[j];
    int i = 0;
#if defined(MIRELLE_CONVOLVE_AVX)
    if (CpuHasAvx()) i = ConvolveLineAvx(scratch, w, kernel, n, bias, out);
#endif
#if defined(__SSE2__)
    // Two pixels at a time: four independent sums of two channels each.
    const __m128d gain = _mm_set1_pd(kConvolutionGain), b = _mm_set1_pd(bias);
    for (; i + 2 <= w; i += 2) {
        __m128d s0 = b, s1 = b, s2 = b, s3 = b;
        AddAlongLine8(scratch + size_t(i) * 4, kernel, n, s0, s1, s2, s3);
        StoreBytes4(s0, s1, gain, out + size_t(i) * 4);
        StoreBytes4(s2, s3, gain, out + size_t(i) * 4 + 4);
    }
#endif
    for (; i < w; i++)
        for (int c = 0; c < 4; c++) {
            double s = bias;
            for (int k = 0; k < n; k++) s += scratch[size_t(i + k) * 4 + size_t(c)] * kernel[k];
            out[size_t(i) * 4 + size_t(c)] = ToByte(s);
        }
}

void ConvolveColumns(const u8* const* lines, int n, int w, const double* kernel, double bias, u8* out) {
    if (w <= 0 || n <= 0) return;
    const int count = w * 4;
    int j = 0;
#if defined(MIRELLE_CONVOLVE_AVX)
    if (CpuHasAvx()) j = ConvolveColumnsAvx(lines, n, count, kernel, bias, out);
#endif
#if defined(__SSE2__)
    // Eight bytes at a time, four sums of two bytes each kept in registers over all the lines.
    const __m128d gain = _mm_set1_pd(kConvolutionGain), b = _mm_set1_pd(bias);
    for (; j + 8 <= count; j += 8) {
        __m128d s0 = b, s1 = b, s2 = b, s3 = b;
        for (int k = 0; k < n; k++) {
            const __m128d kk = _mm_set1_pd(kernel[k]);
            AddBytes8(lines[k] + j, kk, s0, s1, s2, s3);
        }
        StoreBytes4(s0, s1, gain, out + j);
        StoreBytes4(s2, s3, gain, out + j + 4);
    }
#endif
    for (; j < count; j++) {
        double s = bias;
        for (int k = 0; k < n; k++) s += lines[k][j] * kernel[k];
        out[j] = ToByte(s);
    }
}

void SumColumns(const u8* const* lines, int n, int count, const double* kernel, double* out) {
    int j = 0;
#if defined(MIRELLE_CONVOLVE_AVX)
    if (CpuHasAvx()) j = SumColumnsAvx(lines, n, count, kernel, out);
#endif
#if defined(__SSE2__)
    for (; j + 8 <= count; j += 8) {
        __m128d s0 = _mm_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
        for (int k = 0; k < n; k++) {
            const __m128d kk = _mm_set1_pd(kernel[k]);
            AddBytes8(lines[k] + j, kk, s0, s1, s2, s3);
        }
        _mm_storeu_pd(out + j, s0);
        _mm_storeu_pd(out + j + 2, s1);
        _mm_storeu_pd(out + j + 4, s2);
        _mm_storeu_pd(out + j + 6, s3);
    }
#endif
    for (; j < count; j++) {
        double s = 0;
        for (int k = 0; k < n; k++) s += lines[k][j] * kernel[k];
        out[j] = s;
    }
}

void SumAlongLine(const double* in, int w, const double* kernel, int n, double* out) {
    int i = 0;
#if defined(MIRELLE_CONVOLVE_AVX)
    if (CpuHasAvx()) i = SumAlongLineAvx(in, w, kernel, n, out);
#endif
#if defined(__SSE2__)
    for (; i + 2 <= w; i += 2) {
        __m128d s0 = _mm_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
        AddAlongLine8(in + size_t(i) * 4, kernel, n, s0, s1, s2, s3);
        double* o = out + size_t(i) * 4;
        _mm_storeu_pd(o, s0);
        _mm_storeu_pd(o + 2, s1);
        _mm_storeu_pd(o + 4, s2);
        _mm_storeu_pd(o + 6, s3);
    }
#endif
    for (; i < w; i++)
        for (int c = 0; c < 4; c++) {
            double s = 0;
            for (int k = 0; k < n; k++) s += in[size_t(i + k) * 4 + size_t(c)] * kernel[k];
            out[size_t(i) * 4 + size_t(c)] = s;
        }
}
