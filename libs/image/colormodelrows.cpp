/*
 * Converts rows of packed pixels between ARGB and HSV or HSL. Each public function hands MapRow an
 * eight-lane AVX2 routine and the matching one-pixel function; the first does whole groups of
 * eight if the processor allows, the second finishes the row. The lane code replaces the table
 * lookups and branches of the one-pixel forms with masks and selections. Both must round alike, or
 * a pixel's result would depend on its place in the row, so a change to one form needs the same
 * change in the other.
 */
#include "image/colormodelrows.h"

#include "image/cpufeatures.h"

#include "image/colormodels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MIRELLE_COLOUR_AVX2 1
#endif

namespace {

#if defined(MIRELLE_COLOUR_AVX2)

// Enables the instructions for the marked functions alone, so the rest of the program still runs
// on processors without them. Such a function may be called only after CpuHasAvx2 returned true.
#define AVX2 __attribute__((target("avx2")))

// n / d for n below 2^24 and d at least 1: the rounded single-precision quotient never crosses an
// integer, since its error stays under 1 / (2d) there, so truncating it gives the integer quotient.
AVX2 inline __m256i Divide8(__m256i n, __m256i d) {
    // The largest dividend passed in here is 255 * 256 = 65280, far below the limit.
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(d)));
}

AVX2 inline __m256i AtLeast(__m256i a, __m256i b) { // all ones where a >= b
    // AVX2 compares integers only for greater and equal, so a >= b is formed as not (b > a).
    return _mm256_xor_si256(_mm256_cmpgt_epi32(b, a), _mm256_set1_epi32(-1));
}

// One pixel per lane. The sector is 0 to 5, while grey is a mask, all ones where the three
// channels are equal.
struct Sorted8 {
    __m256i max, mid, min, sector, grey;
};

AVX2 inline Sorted8 Sort8(__m256i r, __m256i g, __m256i b) {
    Sorted8 s;
    const __m256i hi = _mm256_max_epi32(r, g), lo = _mm256_min_epi32(r, g);
    s.max = _mm256_max_epi32(hi, b);
    s.min = _mm256_min_epi32(lo, b);
    // The middle channel is what remains of the sum: 200, 120 and 50 give 370 - 200 - 50 = 120.
    s.mid = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_add_epi32(_mm256_add_epi32(r, g), b), s.max), s.min);
    // The sector rule of the one-pixel form, ties included, as selections.
    const __m256i rg = AtLeast(r, g), rb = AtLeast(r, b), gb = AtLeast(g, b), gr = AtLeast(g, r);
    // blendv takes its second operand where the mask is set, so this is 0 where g >= b and 5
    // elsewhere.
    const __m256i inRed = _mm256_blendv_epi8(_mm256_set1_epi32(5), _mm256_setzero_si256(), gb);
    const __m256i inGreen = _mm256_blendv_epi8(_mm256_set1_epi32(2), _mm256_set1_epi32(1), rb);
    const __m256i inBlue = _mm256_blendv_epi8(_mm256_set1_epi32(4), _mm256_set1_epi32(3), gr);
    const __m256i notRed = _mm256_blendv_epi8(inBlue, inGreen, gb);
    // Red is selected last so that it wins ties for the largest channel, as in SectorOf.
    s.sector = _mm256_blendv_epi8(notRed, inRed, _mm256_and_si256(rg, rb));
    s.grey = _mm256_cmpeq_epi32(s.max, s.min);
    return s;
}

// Gives the hue, 0 to 255. Red 120, green 200, blue 50 lies in sector 1: the fraction is 70 * 256
// / 150 = 119, turned to 137, and (137 + 256) / 6 = 65. Sector 5 needs green below blue, which
// makes its fraction at least 1, so the sum stays under 1536 and the hue cannot spill into alpha.
AVX2 inline __m256i Hue8(const Sorted8& s) {
    const __m256i one = _mm256_set1_epi32(1);
    // Grey lanes divide by one instead of zero; their result is replaced.
    const __m256i span = _mm256_max_epi32(_mm256_sub_epi32(s.max, s.min), one);
    __m256i frac = Divide8(_mm256_slli_epi32(_mm256_sub_epi32(s.mid, s.min), 8), span);
    const __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(s.sector, one), one);
    // In odd sectors the middle channel falls as the hue rises, so the fraction is counted from
    // the other end.
    frac = _mm256_blendv_epi8(frac, _mm256_sub_epi32(_mm256_set1_epi32(256), frac), odd);
    const __m256i x = _mm256_add_epi32(frac, _mm256_slli_epi32(s.sector, 8));
    // x / 6 for x up to 1536.
    return _mm256_srli_epi32(_mm256_mullo_epi32(x, _mm256_set1_epi32(43691)), 18);
}

AVX2 inline void Channels8(__m256i p, __m256i* r, __m256i* g, __m256i* b) {
    const __m256i m = _mm256_set1_epi32(255);
    *r = _mm256_and_si256(_mm256_srli_epi32(p, 16), m);
    *g = _mm256_and_si256(_mm256_srli_epi32(p, 8), m);
    *b = _mm256_and_si256(p, m);
}

AVX2 inline __m256i Load8(const u32* p) {
    // The unaligned load and store let rows start at any pixel.
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

AVX2 inline void Store8(u32* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

AVX2 inline __m256i Alpha8(__m256i p) {
    return _mm256_and_si256(p, _mm256_set1_epi32(int(0xFF000000u)));
}

AVX2 inline __m256i Pack8(__m256i alpha, __m256i hue, __m256i sat, __m256i low) {
    // The fields are joined without masking, so hue, saturation and the low field must each fit in
    // 8 bits.
    return _mm256_or_si256(_mm256_or_si256(alpha, _mm256_slli_epi32(hue, 16)),
                           _mm256_or_si256(_mm256_slli_epi32(sat, 8), low));
}

// Returns how many pixels were done, a multiple of 8: a row of 19 gives 16 and leaves 3 to the
// caller. Each group is loaded in full before it is stored, which permits in and out to be the
// same row.
AVX2 int ARGBToHSV8(const u32* in, u32* out, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i p = Load8(in + i);
        __m256i r, g, b;
        Channels8(p, &r, &g, &b);
        const Sorted8 s = Sort8(r, g, b);
        // The largest channel is 0 only for black, a grey lane, so dividing by 1 there has no
        // effect on the output.
        const __m256i top = _mm256_max_epi32(s.max, _mm256_set1_epi32(1));
        // With min 50 and max 200 this is 255 - 12750 / 200 = 255 - 63 = 192. Truncating the
        // quotient before subtracting rounds the saturation up.
        const __m256i sat = _mm256_sub_epi32(_mm256_set1_epi32(255),
                                             Divide8(_mm256_mullo_epi32(s.min, _mm256_set1_epi32(255)), top));
        const __m256i alpha = Alpha8(p);
        const __m256i coloured = Pack8(alpha, Hue8(s), sat, s.max);
        // Grey pixels keep their alpha and level, with hue and saturation 0.
        Store8(out + i, _mm256_blendv_epi8(coloured, _mm256_or_si256(alpha, r), s.grey));
    }
    return i;
}

AVX2 int ARGBToHSL8(const u32* in, u32* out, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i p = Load8(in + i);
        __m256i r, g, b;
        Channels8(p, &r, &g, &b);
        const Sorted8 s = Sort8(r, g, b);
        const __m256i sum = _mm256_add_epi32(s.max, s.min);
        const __m256i light = _mm256_srli_epi32(sum, 1);
        const __m256i dark = _mm256_cmpgt_epi32(_mm256_set1_epi32(128), light);
        // The span is the widest max - min possible at this lightness. Max 200 and min 50 give sum
        // 250, lightness 125 and saturation 150 * 255 / 250 = 153; max 250 and min 150 give
        // lightness 200, span 110 and saturation 231.
        __m256i span = _mm256_blendv_epi8(_mm256_sub_epi32(_mm256_set1_epi32(510), sum), sum, dark);
        // Only black and white reach a span of 0, and both are grey lanes.
        span = _mm256_max_epi32(span, _mm256_set1_epi32(1));
        const __m256i sat =
            Divide8(_mm256_mullo_epi32(_mm256_sub_epi32(s.max, s.min), _mm256_set1_epi32(255)), span);
        const __m256i alpha = Alpha8(p);
        const __m256i coloured = Pack8(alpha, Hue8(s), sat, light);
        Store8(out + i, _mm256_blendv_epi8(coloured, _mm256_or_si256(alpha, r), s.grey));
    }
    return i;
}

// The channels in place for each sector, by shifts.
AVX2 inline __m256i Place8(__m256i max, __m256i mid, __m256i min, __m256i sector) {
    // Indexed by sector: in sector 1 the largest channel goes to green (8), the middle to red (16)
    // and the smallest to blue (0). An 8-bit hue gives at most 255 * 6 >> 8 = 5, so the last two
    // entries only fill the vector.
    const __m256i maxShift = _mm256_setr_epi32(16, 8, 8, 0, 0, 16, 16, 16);
    const __m256i midShift = _mm256_setr_epi32(8, 16, 0, 8, 16, 0, 0, 0);
    const __m256i minShift = _mm256_setr_epi32(0, 0, 16, 16, 8, 8, 8, 8);
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_sllv_epi32(max, _mm256_permutevar8x32_epi32(maxShift, sector)),
                        _mm256_sllv_epi32(mid, _mm256_permutevar8x32_epi32(midShift, sector))),
        _mm256_sllv_epi32(min, _mm256_permutevar8x32_epi32(minShift, sector)));
}

AVX2 int HSVToARGB8(const u32* in, u32* out, int n) {
    const __m256i m = _mm256_set1_epi32(255), one = _mm256_set1_epi32(1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i p = Load8(in + i);
        const __m256i hue = _mm256_and_si256(_mm256_srli_epi32(p, 16), m);
        const __m256i sat = _mm256_and_si256(_mm256_srli_epi32(p, 8), m);
        const __m256i val = _mm256_and_si256(p, m);
        // Hue times 6, as 4 * hue + 2 * hue. Hue 100 gives 600, which is sector 2 with 88 left as
        // the position inside it.
        const __m256i h6 = _mm256_add_epi32(_mm256_slli_epi32(hue, 2), _mm256_slli_epi32(hue, 1));
        const __m256i sector = _mm256_srli_epi32(h6, 8);
        __m256i f = _mm256_and_si256(h6, m);
        const __m256i even = _mm256_cmpeq_epi32(_mm256_and_si256(sector, one), _mm256_setzero_si256());
        // Here f measures how far the middle channel lies below the value, so it is the even,
        // rising sectors that are turned round; the HSL form measures up from the minimum and
        // turns the odd ones.
        f = _mm256_blendv_epi8(f, _mm256_sub_epi32(_mm256_set1_epi32(256), f), even);
        const __m256i min =
            _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(_mm256_set1_epi32(256), sat), val), 8);
        // With f 168, saturation 128 and value 200 this is (65536 - 21504) * 200 >> 16 = 134. The
        // product never exceeds 65536 * 255, so it fits the lane.
        const __m256i mid = _mm256_srli_epi32(
            _mm256_and_si256(_mm256_mullo_epi32(
                                 _mm256_sub_epi32(_mm256_set1_epi32(65536), _mm256_mullo_epi32(f, sat)), val),
                             _mm256_set1_epi32(0xFF0000)),
            16);
        Store8(out + i, _mm256_or_si256(Alpha8(p), Place8(val, mid, min, sector)));
    }
    return i;
}

AVX2 int HSLToARGB8(const u32* in, u32* out, int n) {
    const __m256i m = _mm256_set1_epi32(255), one = _mm256_set1_epi32(1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i p = Load8(in + i);
        const __m256i hue = _mm256_and_si256(_mm256_srli_epi32(p, 16), m);
        const __m256i sat = _mm256_and_si256(_mm256_srli_epi32(p, 8), m);
        const __m256i light = _mm256_and_si256(p, m);
        const __m256i h6 = _mm256_add_epi32(_mm256_slli_epi32(hue, 2), _mm256_slli_epi32(hue, 1));
        const __m256i sector = _mm256_srli_epi32(h6, 8);
        __m256i f = _mm256_and_si256(h6, m);
        const __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(sector, one), one);
        f = _mm256_blendv_epi8(f, _mm256_sub_epi32(_mm256_set1_epi32(256), f), odd);
        const __m256i dark = _mm256_cmpgt_epi32(_mm256_set1_epi32(128), light);
        // The distance to the nearer end of the lightness range. As (sat + 1) / 256 is at most 1,
        // d cannot exceed it, and light - d and light + d stay within 0 .. 255.
        const __m256i reach = _mm256_blendv_epi8(_mm256_sub_epi32(m, light), light, dark);
        const __m256i q = _mm256_mullo_epi32(_mm256_add_epi32(sat, one), reach);
        const __m256i d = _mm256_srli_epi32(q, 8);
        const __m256i min = _mm256_sub_epi32(light, d);
        // f and q each carry a factor of 256, and the full range is 2 * d, hence a shift of 15 and
        // not 16. Saturation 153 and lightness 125 give q 19250 and d 75; with hue 19, f is 114
        // and the middle channel 50 + 66 = 116.
        const __m256i mid = _mm256_add_epi32(min, _mm256_srli_epi32(_mm256_mullo_epi32(f, q), 15));
        Store8(out + i, _mm256_or_si256(Alpha8(p), Place8(_mm256_add_epi32(light, d), mid, min, sector)));
    }
    return i;
}

#undef AVX2

#endif

// The eight-pixel form where the processor has it, the one-pixel form for the rest of the row.
using RowForm = int (*)(const u32*, u32*, int);
template <u32 (*One)(u32)> void MapRow(RowForm eight, const u32* in, u32* out, int n) {
    int i = 0;
#if defined(MIRELLE_COLOUR_AVX2)
    // Where the AVX2 forms are not built, eight is null and must not be called; the loop below
    // then does the whole row.
    if (CpuHasAvx2()) i = eight(in, out, n);
#else
    (void)eight;
#endif
    for (; i < n; i++) out[i] = One(in[i]);
}

#if !defined(MIRELLE_COLOUR_AVX2)
constexpr RowForm ARGBToHSV8 = nullptr, HSVToARGB8 = nullptr, ARGBToHSL8 = nullptr, HSLToARGB8 = nullptr;
#endif

} // namespace

void ARGBToHSVRow(const u32* in, u32* out, int n) {
    MapRow<ARGBToHSV>(ARGBToHSV8, in, out, n);
}

void HSVToARGBRow(const u32* in, u32* out, int n) {
    MapRow<HSVToARGB>(HSVToARGB8, in, out, n);
}

void ARGBToHSLRow(const u32* in, u32* out, int n) {
    MapRow<ARGBToHSL>(ARGBToHSL8, in, out, n);
}

void HSLToARGBRow(const u32* in, u32* out, int n) {
    MapRow<HSLToARGB>(HSLToARGB8, in, out, n);
}
