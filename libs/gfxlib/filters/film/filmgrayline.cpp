#include "gfxlib/filters/film/filmgrayline.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// ceil(2^32 / d) for d = 1 .. 255 (0 for 0): for n <= 65280, (n x it) >> 32 is exactly n / d, since
// the error term stays below 1 / d while n x d < 2^32.
struct Reciprocals {
    u64 of[256] = {};
    constexpr Reciprocals() {
        for (u32 d = 1; d < 256; d++) of[d] = ((u64(1) << 32) + d - 1) / d;
    }
};
constexpr Reciprocals kReciprocal;

inline u32 Quotient(u32 n, u32 d) {
    return u32((n * kReciprocal.of[d]) >> 32);
}

// The hue sector of the packed HSV form by four channel comparisons (bit 0 r >= g, bit 1 g >= b,
// bit 2 r >= b, bit 3 g >= r), so that photographs, whose channel order changes from pixel to
// pixel, cost no mispredicted branches.
struct Sectors {
    u8 of[16] = {};
    constexpr Sectors() {
        for (u32 i = 0; i < 16; i++) {
            const bool rg = i & 1, gb = i & 2, rb = i & 4, gr = i & 8;
            of[i] = u8(rg && rb ? (gb ? 0 : 5) : gb ? (rb ? 1 : 2) : (gr ? 3 : 4));
        }
    }
};
constexpr Sectors kSector;

} // namespace

#if defined(__SSE2__)
// Four pixels at once. The quotients are taken in single precision: every numerator and divisor is
// an integer below 2^24, and a quotient that is not a whole number lies at least 1 / divisor away
// from one, more than the division's rounding can bridge, so truncation gives the integer quotient.
inline __m128i FilmGray4(__m128i p, const u32* response) {
    const __m128i byte = _mm_set1_epi32(255);
    const __m128i r = _mm_and_si128(_mm_srli_epi32(p, 16), byte);
    const __m128i g = _mm_and_si128(_mm_srli_epi32(p, 8), byte);
    const __m128i b = _mm_and_si128(p, byte);
    // The channels fit 16 bits, so the 16-bit maximum and minimum serve.
    const __m128i max = _mm_max_epi16(r, _mm_max_epi16(g, b));
    const __m128i min = _mm_min_epi16(r, _mm_min_epi16(g, b));
    const __m128i mid = _mm_sub_epi32(_mm_add_epi32(r, _mm_add_epi32(g, b)), _mm_add_epi32(max, min));
    // Sector masks as the scalar loop's table has them.
    const __m128i all = _mm_set1_epi32(-1);
    const __m128i rg = _mm_xor_si128(_mm_cmpgt_epi32(g, r), all); // r >= g
    const __m128i gb = _mm_xor_si128(_mm_cmpgt_epi32(b, g), all); // g >= b
    const __m128i rb = _mm_xor_si128(_mm_cmpgt_epi32(b, r), all); // r >= b
    const __m128i gr = _mm_xor_si128(_mm_cmpgt_epi32(r, g), all); // g >= r
    auto pick = [](__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    };
    const __m128i first = _mm_and_si128(rg, rb);
    const __m128i sector = pick(first, pick(gb, _mm_setzero_si128(), _mm_set1_epi32(5)),
                                pick(gb, pick(rb, _mm_set1_epi32(1), _mm_set1_epi32(2)),
                                     pick(gr, _mm_set1_epi32(3), _mm_set1_epi32(4))));
    const __m128i one = _mm_set1_epi32(1);
    const __m128 spread = _mm_cvtepi32_ps(_mm_max_epi16(_mm_sub_epi32(max, min), one));
    __m128i frac =
        _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_slli_epi32(_mm_sub_epi32(mid, min), 8)), spread));
    const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(sector, one), one);
    frac = pick(odd, _mm_sub_epi32(_mm_set1_epi32(256), frac), frac);
    const __m128i hue = _mm_cvttps_epi32(
        _mm_div_ps(_mm_cvtepi32_ps(_mm_add_epi32(frac, _mm_slli_epi32(sector, 8))), _mm_set1_ps(6.0f)));
    // A black pixel divides by 1 instead of 0; its grey is 0 whatever the saturation.
    const __m128i sat =
        _mm_sub_epi32(byte, _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(min, byte)),
                                                        _mm_cvtepi32_ps(_mm_max_epi16(max, one)))));
    alignas(16) u32 h[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(h), hue);
    const __m128i t =
        _mm_set_epi32(int(response[h[3]]), int(response[h[2]]), int(response[h[1]]), int(response[h[0]]));
    // s x (255 - t) <= 65025 and v x (65025 - that) < 2^24: 16-bit products put together.
    const __m128i f = _mm_sub_epi32(_mm_set1_epi32(65025), _mm_mullo_epi16(sat, _mm_sub_epi32(byte, t)));
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    const __m128i product = _mm_or_si128(_mm_and_si128(_mm_mullo_epi16(max, f), low16),
                                         _mm_slli_epi32(_mm_mulhi_epu16(max, f), 16));
    const __m128i grey = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(product), _mm_set1_ps(65025.0f)));
    const __m128i alpha = _mm_and_si128(p, _mm_set1_epi32(int(0xFF000000u)));
    return _mm_or_si128(alpha,
                        _mm_or_si128(grey, _mm_or_si128(_mm_slli_epi32(grey, 8), _mm_slli_epi32(grey, 16))));
}
#endif

void FilmGrayLine(const u32* src, u32* dst, int n, const u32* response) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), FilmGray4(p, response));
    }
#endif
    for (; i < n; i++) {
        const u32 p = src[i];
        const u32 r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        const u32 max = std::max(r, std::max(g, b)), min = std::min(r, std::min(g, b));
        const u32 mid = r + g + b - max - min;
        const u32 sector = kSector.of[u32(r >= g) | u32(g >= b) << 1 | u32(r >= b) << 2 | u32(g >= r) << 3];
        // The hue: the middle channel's place between the other two, within the sector. A grey pixel
        // gets saturation 0, which leaves its value whatever the hue.
        u32 frac = Quotient((mid - min) << 8, max - min);
        frac = sector & 1 ? 256 - frac : frac;
        const u32 hue = (frac + 256 * sector) / 6;
        const u32 sat = max ? 255 - Quotient(min * 255, max) : 0;
        // v x (65025 - s x (255 - t)) / 65025: the bracket never goes below 0.
        const u32 grey = max * (65025 - sat * (255 - response[hue])) / 65025;
        dst[i] = (p & 0xFF000000u) | grey * 0x010101u;
    }
}
