/*
 * Multiplies float kernels into lines or columns of 4-byte pixels and writes each sum as a rounded
 * byte held to 0 .. 255. Both entry points turn down an unavailable path, resolve kBest, let a
 * vector form do whole blocks of pixels and finish the rest with the plain form. The vector forms
 * return how many pixels they wrote, and the next form starts there. In each form a product is
 * rounded to single precision and then added in double, in tap order, so the sums do not depend on
 * the path.
 */
#include "gfxlib/filters/sketch/detailconvolve.h"

#include "image/cpufeatures.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define MIRELLE_DETAIL_X86 1
#endif

namespace {

// The plain forms: the tails of the vector forms, and the whole line where no vector form runs.
void LinePlain(const float* scratch, int from, int w, const float* kernel, int n, u8* out) {
    for (int i = from; i < w; i++)
        for (int c = 0; c < 4; c++) {
            // Summing in float or multiplying in double would round differently from the vector
            // forms, and the tail of a line could then differ from its blocks.
            double s = 0;
            for (int k = 0; k < n; k++) s += double(scratch[size_t(i + k) * 4 + size_t(c)] * kernel[k]);
            out[size_t(i) * 4 + size_t(c)] = DetailByte(s);
        }
}

void ColumnsPlain(const u8* const* lines, int from, int n, int w, const float* kernel, u8* out) {
    for (int i = from; i < w; i++)
        for (int c = 0; c < 4; c++) {
            double s = 0;
            for (int k = 0; k < n; k++) s += double(float(lines[k][size_t(i) * 4 + size_t(c)]) * kernel[k]);
            out[size_t(i) * 4 + size_t(c)] = DetailByte(s);
        }
}

#if defined(MIRELLE_DETAIL_X86)
// The four products of one pixel's floats with a kernel entry, added to its two pairs of sums.
inline void AddProducts(__m128 pixel, __m128 k, __m128d& lo, __m128d& hi) {
    const __m128 p = _mm_mul_ps(pixel, k);
    lo = _mm_add_pd(lo, _mm_cvtps_pd(p));
    // _mm_cvtps_pd widens the lower two floats, so the upper two are moved down for the second
    // pair of sums.
    hi = _mm_add_pd(hi, _mm_cvtps_pd(_mm_movehl_ps(p, p)));
}

// DetailByte without branches: trunc(sum + 0.5) held to 0 .. 255, where the minimum against 255
// comes first and gives 255 for a sum that is not a number.
inline __m128i SumBytes(__m128d sums) {
    // A sum of -3 becomes -2.5 and is raised to 0, 12.5 becomes 13, and 254.7 becomes 255.2 and is
    // lowered to 255. The limits come before the conversion because a value beyond the int range
    // would convert to the lowest int.
    const __m128d v = _mm_add_pd(sums, _mm_set1_pd(0.5));
    return _mm_cvttpd_epi32(_mm_max_pd(_mm_min_pd(v, _mm_set1_pd(255.0)), _mm_setzero_pd()));
}

inline void StoreSums(__m128d lo, __m128d hi, u8* out) {
    // Each SumBytes leaves two ints in its lower half; joined, they are the pixel's four bytes in
    // order.
    const __m128i v = _mm_unpacklo_epi64(SumBytes(lo), SumBytes(hi));
    // The values are already within 0 .. 255, so the saturating packs narrow them without changing
    // them.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128());
    const int word = _mm_cvtsi128_si32(bytes);
    __builtin_memcpy(out, &word, 4);
}

// Four pixels at a time, eight independent pairs of sums.
int LineSse2(const float* scratch, int w, const float* kernel, int n, u8* out) {
    int i = 0;
    // The furthest read of a block is scratch pixel i + 3 + n - 1, at most w + n - 2, which is the
    // last one filled.
    for (; i + 4 <= w; i += 4) {
        __m128d a0 = _mm_setzero_pd(), b0 = a0, a1 = a0, b1 = a0, a2 = a0, b2 = a0, a3 = a0, b3 = a0;
        const float* p = scratch + size_t(i) * 4;
        // p moves on one pixel per tap, so the four loads cover pixels i + k to i + k + 3.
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
    return i;
}

// Four pixels at a time: sixteen bytes of each line widened to floats once per line.
int ColumnsSse2(const u8* const* lines, int n, int w, const float* kernel, u8* out) {
    const __m128i z = _mm_setzero_si128();
    int i = 0;
    // Stopping at whole blocks keeps the 16-byte load inside the w pixels of each line.
    for (; i + 4 <= w; i += 4) {
        __m128d a0 = _mm_setzero_pd(), b0 = a0, a1 = a0, b1 = a0, a2 = a0, b2 = a0, a3 = a0, b3 = a0;
        const size_t at = size_t(i) * 4;
        for (int k = 0; k < n; k++) {
            const __m128 kk = _mm_set1_ps(kernel[k]);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[k] + at));
            // Interleaving with zeros widens the bytes as unsigned, so 200 stays 200 and does not
            // become -56.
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
    return i;
}

// The wider forms: the products of two pixels (eight floats) at once, each pixel's four sums in one
// register of four doubles. Built for the wider instructions only; run only where they exist.
__attribute__((target("avx2"))) inline void AddProducts2(__m256 pixels, __m256 k, __m256d& first,
                                                         __m256d& second) {
    const __m256 p = _mm256_mul_ps(pixels, k);
    // The lower half holds the first pixel's four products, the upper half the second's.
    first = _mm256_add_pd(first, _mm256_cvtps_pd(_mm256_castps256_ps128(p)));
    second = _mm256_add_pd(second, _mm256_cvtps_pd(_mm256_extractf128_ps(p, 1)));
}

__attribute__((target("avx2"))) inline __m128i SumInts(__m256d sums) {
    const __m256d v = _mm256_add_pd(sums, _mm256_set1_pd(0.5));
    return _mm256_cvttpd_epi32(_mm256_max_pd(_mm256_min_pd(v, _mm256_set1_pd(255.0)), _mm256_setzero_pd()));
}

// Four pixels' sums as sixteen bytes, rounded as DetailByte does (see SumBytes).
__attribute__((target("avx2"))) inline void StoreSums16(__m256d a, __m256d b, __m256d c, __m256d d, u8* out) {
    // These packs work on 128-bit registers, which keeps the pixels in the order a, b, c, d;
    // 256-bit packs would interleave their halves.
    const __m128i ab = _mm_packs_epi32(SumInts(a), SumInts(b)), cd = _mm_packs_epi32(SumInts(c), SumInts(d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(ab, cd));
}

// Eight pixels at a time.
__attribute__((target("avx2"))) int LineAvx2(const float* scratch, int w, const float* kernel, int n,
                                             u8* out) {
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0, s6 = s0, s7 = s0;
        const float* p = scratch + size_t(i) * 4;
        // p advances by four floats, half a register, per tap, so successive loads overlap and
        // cannot count on 32-byte alignment.
        for (int k = 0; k < n; k++, p += 4) {
            const __m256 kk = _mm256_set1_ps(kernel[k]);
            AddProducts2(_mm256_loadu_ps(p), kk, s0, s1);
            AddProducts2(_mm256_loadu_ps(p + 8), kk, s2, s3);
            AddProducts2(_mm256_loadu_ps(p + 16), kk, s4, s5);
            AddProducts2(_mm256_loadu_ps(p + 24), kk, s6, s7);
        }
        u8* o = out + size_t(i) * 4;
        StoreSums16(s0, s1, s2, s3, o);
        StoreSums16(s4, s5, s6, s7, o + 16);
    }
    return i;
}

// Two pixels' eight bytes as eight floats.
__attribute__((target("avx2"))) inline __m256 PairFloats(const u8* p) {
    // The load takes just eight bytes, so the last pair of a block does not read past the block.
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// Eight pixels at a time: 32 bytes of each line widened to floats once per line.
__attribute__((target("avx2"))) int ColumnsAvx2(const u8* const* lines, int n, int w, const float* kernel,
                                                u8* out) {
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0, s6 = s0, s7 = s0;
        const size_t at = size_t(i) * 4;
        for (int k = 0; k < n; k++) {
            const __m256 kk = _mm256_set1_ps(kernel[k]);
            const u8* row = lines[k] + at;
            AddProducts2(PairFloats(row), kk, s0, s1);
            AddProducts2(PairFloats(row + 8), kk, s2, s3);
            AddProducts2(PairFloats(row + 16), kk, s4, s5);
            AddProducts2(PairFloats(row + 24), kk, s6, s7);
        }
        u8* o = out + at;
        StoreSums16(s0, s1, s2, s3, o);
        StoreSums16(s4, s5, s6, s7, o + 16);
    }
    return i;
}

#endif

// Turns kBest into a concrete path. An explicit choice is kept unchecked, which is why the entry
// points test availability first.
DetailPath Resolve(DetailPath path) {
    if (path != DetailPath::kBest) return path;
#if defined(MIRELLE_DETAIL_X86)
    return CpuHasAvx2() ? DetailPath::kAvx2 : DetailPath::kSse2;
#else
    return DetailPath::kPlain;
#endif
}

} // namespace

bool DetailPathAvailable(DetailPath path) {
    switch (path) {
    case DetailPath::kBest:
    case DetailPath::kPlain:
        return true;
#if defined(MIRELLE_DETAIL_X86)
    case DetailPath::kSse2:
        // SSE2 is part of every x86-64 processor, so it needs no test at run time.
        return true;
    case DetailPath::kAvx2:
        return CpuHasAvx2();
#endif
    // In a build without the x86 forms, kSse2 and kAvx2 end here and are refused.
    default:
        return false;
    }
}

// scratch must hold (w + n - 1) x 4 floats and src as many bytes: 56 for w = 10 and n = 5. An
// empty size or an unavailable path returns with out untouched.
void DetailConvolveLine(const u8* src, int w, const float* kernel, int n, float* scratch, u8* out,
                        DetailPath path) {
    if (w <= 0 || n <= 0 || !DetailPathAvailable(path)) return;
    const int count = (w + n - 1) * 4;
    // Each byte is widened once here; inside the tap loops the same byte would be widened up to n
    // times.
    for (int j = 0; j < count; j++) scratch[j] = float(src[j]);
    int done = 0;
    switch (Resolve(path)) {
#if defined(MIRELLE_DETAIL_X86)
    case DetailPath::kAvx2:
        done = LineAvx2(scratch, w, kernel, n, out);
        // For w = 15 the eight-pixel form does 8, this one 4 more and LinePlain the last 3.
        // Scratch and output both move on by done x 4, in floats for one and bytes for the other.
        done += LineSse2(scratch + size_t(done) * 4, w - done, kernel, n, out + size_t(done) * 4);
        break;
    case DetailPath::kSse2:
        done = LineSse2(scratch, w, kernel, n, out);
        break;
#endif
    default:
        break;
    }
    LinePlain(scratch, done, w, kernel, n, out);
}

// Each of the n lines must hold w x 4 bytes, and lines[k] is weighted by kernel[k].
void DetailConvolveColumns(const u8* const* lines, int n, int w, const float* kernel, u8* out,
                           DetailPath path) {
    if (w <= 0 || n <= 0 || !DetailPathAvailable(path)) return;
    int done = 0;
    switch (Resolve(path)) {
#if defined(MIRELLE_DETAIL_X86)
    case DetailPath::kAvx2:
        // ColumnsSse2 counts from pixel 0 of the lines and does not take over here: for w = 15
        // this form does 8 pixels and ColumnsPlain the other 7.
        done = ColumnsAvx2(lines, n, w, kernel, out);
        break;
    case DetailPath::kSse2:
        done = ColumnsSse2(lines, n, w, kernel, out);
        break;
#endif
    default:
        break;
    }
    // done is still 0 on the plain path, so the whole line is summed here; when w is a whole
    // number of blocks, nothing is left to do.
    ColumnsPlain(lines, done, n, w, kernel, out);
}
