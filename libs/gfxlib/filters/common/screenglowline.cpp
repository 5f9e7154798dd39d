#include "gfxlib/filters/common/screenglowline.h"

#include "gfxlib/blend.h"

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
// The glow of the first pixels, four at a time, exactly as the opacity and the screen blend by
// it compute it one pixel at a time; the number done. gain 0 .. 65535.
int GlowFours(const u32* src, const u32* blurred, u32* dst, int n, int gain) {
    const __m128i one = _mm_set1_epi16(1), third = _mm_set1_epi16(-21845); // 43691
    const __m128i g = _mm_set1_epi16(i16(u16(gain))), zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255), whole = _mm_set1_epi16(256), byte = _mm_set1_epi32(255);
    // x / 255 for x up to 255 * 255: (x + 1 + (x >> 8)) >> 8.
    auto div255 = [&](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    auto square = [&](__m128i v) { return div255(_mm_mullo_epi16(v, v)); };
    // Screen of two pixels' channels as 16-bit lanes, mixed in by the weights w.
    auto glow = [&](__m128i a, __m128i b, __m128i w) {
        const __m128i screen =
            _mm_sub_epi16(full, div255(_mm_mullo_epi16(_mm_sub_epi16(full, a), _mm_sub_epi16(full, b))));
        const __m128i mixed =
            _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(whole, w)), _mm_mullo_epi16(screen, w));
        return _mm_srli_epi16(mixed, 8);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blurred + i));
        // Each channel in the low half of a 32-bit lane, the high half 0 through every step.
        const __m128i r = _mm_and_si128(_mm_srli_epi32(p, 16), byte);
        const __m128i gr = _mm_and_si128(_mm_srli_epi32(p, 8), byte);
        const __m128i b = _mm_and_si128(p, byte);
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(square(r), square(gr)), square(b));
        // sum / 3 = (sum * 43691) >> 17 for sums up to 765.
        const __m128i s = _mm_srli_epi16(_mm_mulhi_epu16(sum, third), 1);
        // s * gain as 32 bits, shifted by 6 and held to 255.
        const __m128i lo = _mm_mullo_epi16(s, g), hi = _mm_mulhi_epu16(s, g);
        const __m128i prod = _mm_or_si128(_mm_and_si128(lo, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(hi, 16));
        __m128i o = _mm_srli_epi32(prod, 6);
        const __m128i big = _mm_cmpgt_epi32(o, byte);
        o = _mm_or_si128(_mm_and_si128(big, byte), _mm_andnot_si128(big, o));
        // The four opacities, each for the four channels of its pixel.
        __m128i w = _mm_packs_epi32(o, o);
        w = _mm_unpacklo_epi16(w, w);
        const __m128i w01 = _mm_unpacklo_epi32(w, w), w23 = _mm_unpackhi_epi32(w, w);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i out01 = glow(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(p, zero), w01);
        const __m128i out23 = glow(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(p, zero), w23);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(out01, out23));
    }
    return i;
}
#endif

} // namespace

void ScreenGlowLine(const u32* src, const u32* blurred, u32* dst, int n, int gain) {
    int done = 0;
#if defined(__SSE2__)
    if (gain >= 0 && gain <= 65535) done = GlowFours(src, blurred, dst, n, gain);
#endif
    // The rest: the opacities of a chunk, then the screen blend of the chunk by that mask, since a
    // mask weight below 256 mixes exactly as the same opacity does.
    constexpr int kChunk = 256;
    u8 mask[kChunk];
    for (int s = done; s < n; s += kChunk) {
        const int m = n - s < kChunk ? n - s : kChunk;
        for (int i = 0; i < m; i++) {
            const u32 b = blurred[s + i];
            const u32 sum =
                (SquareOver255((b >> 16) & 255) + SquareOver255((b >> 8) & 255) + SquareOver255(b & 255)) / 3;
            const i64 opacity = (i64(sum) * gain) >> 6;
            mask[i] = u8(opacity > 255 ? 255 : opacity < 0 ? 0 : opacity);
        }
        BlendLineMask(src + s, blurred + s, dst + s, u32(m), BLEND_SCREEN, mask);
    }
}
