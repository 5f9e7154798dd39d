#include "gfxlib/filters/common/screenglowline.h"

#include "gfxlib/blend.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// v * v / 255 without a table, so that the opacity loop vectorises: x / 255 for x up to 255 * 255
// is (x + 1 + (x >> 8)) >> 8 exactly.
inline u32 SquareOver255(u32 v) {
    const u32 x = v * v;
    return (x + 1 + (x >> 8)) >> 8;
}

#if defined(__SSE2__)
// The opacities of the first pixels, four at a time, as the scalar loop computes them; the number
// done.
int GlowOpacities(const u32* blurred, u8* mask, int m, int gain) {
    const __m128i one = _mm_set1_epi16(1), third = _mm_set1_epi16(-21845); // 43691
    const __m128i g = _mm_set1_epi16(i16(u16(gain))), zero = _mm_setzero_si128();
    auto square = [&](__m128i v) {
        const __m128i x = _mm_mullo_epi16(v, v);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    int i = 0;
    for (; i + 4 <= m; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blurred + i));
        // Each channel in the low half of a 32-bit lane, the high half 0 through every step.
        const __m128i r = _mm_and_si128(_mm_srli_epi32(p, 16), _mm_set1_epi32(255));
        const __m128i gr = _mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(255));
        const __m128i b = _mm_and_si128(p, _mm_set1_epi32(255));
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(square(r), square(gr)), square(b));
        // sum / 3 = (sum * 43691) >> 17 for sums up to 765.
        const __m128i s = _mm_srli_epi16(_mm_mulhi_epu16(sum, third), 1);
        // s * gain as 32 bits, shifted by 6 and held to 255.
        const __m128i lo = _mm_mullo_epi16(s, g), hi = _mm_mulhi_epu16(s, g);
        const __m128i prod = _mm_or_si128(_mm_and_si128(lo, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(hi, 16));
        __m128i o = _mm_srli_epi32(prod, 6);
        // Values fit 16 bits before packing only up to 65535: clamp in 32 bits first.
        const __m128i big = _mm_cmpgt_epi32(o, _mm_set1_epi32(255));
        o = _mm_or_si128(_mm_and_si128(big, _mm_set1_epi32(255)), _mm_andnot_si128(big, o));
        o = _mm_packs_epi32(o, zero);
        o = _mm_packus_epi16(o, zero);
        const int four = _mm_cvtsi128_si32(o);
        std::memcpy(mask + i, &four, 4);
    }
    return i;
}
#endif

} // namespace

void ScreenGlowLine(const u32* src, const u32* blurred, u32* dst, int n, int gain) {
    // The opacities of a chunk, then the screen blend of the chunk by that mask: a mask weight below
    // 256 mixes exactly as the same opacity does.
    constexpr int kChunk = 256;
    u8 mask[kChunk];
    for (int s = 0; s < n; s += kChunk) {
        const int m = n - s < kChunk ? n - s : kChunk;
        int i = 0;
#if defined(__SSE2__)
        if (gain >= 0 && gain <= 65535) i = GlowOpacities(blurred + s, mask, m, gain);
#endif
        for (; i < m; i++) {
            const u32 b = blurred[s + i];
            const u32 sum =
                (SquareOver255((b >> 16) & 255) + SquareOver255((b >> 8) & 255) + SquareOver255(b & 255)) / 3;
            const i64 opacity = (i64(sum) * gain) >> 6;
            mask[i] = u8(opacity > 255 ? 255 : opacity < 0 ? 0 : opacity);
        }
        BlendLineMask(src + s, blurred + s, dst + s, u32(m), BLEND_SCREEN, mask);
    }
}
