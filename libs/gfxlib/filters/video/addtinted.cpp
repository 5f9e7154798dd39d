/*
 * Scales each blurred channel by a 16.16 fixed-point factor made from the tint and gain, then adds
 * it to the source with saturation. With SSE2 and small enough factors, blocks of four pixels go
 * through vector code; the scalar function does the rest and gives the same values.
 */
#include "gfxlib/filters/video/addtinted.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace videofx {

namespace {

u32 AddTintedPixel(u32 s, u32 b, u32 fr, u32 fg, u32 fb) {
    // The product must fit 32 bits before the shift, which holds for gains up to 65793.
    u32 r = ((s >> 16) & 255) + ((((b >> 16) & 255) * fr) >> 16);
    u32 g = ((s >> 8) & 255) + ((((b >> 8) & 255) * fg) >> 16);
    u32 bl = (s & 255) + (((b & 255) * fb) >> 16);
    r = r > 255 ? 255 : r;
    g = g > 255 ? 255 : g;
    bl = bl > 255 ? 255 : bl;
    return r << 16 | g << 8 | bl;
}

} // namespace

void AddTinted(const u32* src, const u32* blurred, u32* dst, int n, u32 gain, u32 colour) {
    // Adding 1 makes channel 255 count as 256, so gain 256 gives exactly 65536, a factor of one.
    // Channel 127 at that gain gives 32768, one half.
    const u32 fr = (((colour >> 16) & 255) + 1) * gain;
    const u32 fg = (((colour >> 8) & 255) + 1) * gain;
    const u32 fb = ((colour & 255) + 1) * gain;
    int i = 0;
#if defined(__SSE2__)
    // (b x f) >> 16 with f = high x 65536 + low is b x high + ((b x low) >> 16): two 16-bit products.
    if (fr < (1u << 20) && fg < (1u << 20) && fb < (1u << 20)) {
        // Each set holds two pixels, with 0 in the alpha lanes. The casts to short keep the bits,
        // and the high multiply reads them as unsigned.
        const __m128i low = _mm_set_epi16(0, short(fr & 0xFFFF), short(fg & 0xFFFF), short(fb & 0xFFFF), 0,
                                          short(fr & 0xFFFF), short(fg & 0xFFFF), short(fb & 0xFFFF));
        const __m128i high = _mm_set_epi16(0, short(fr >> 16), short(fg >> 16), short(fb >> 16), 0,
                                           short(fr >> 16), short(fg >> 16), short(fb >> 16));
        const __m128i zero = _mm_setzero_si128(), colours = _mm_set1_epi32(0x00FFFFFF);
        // Two pixels widened to 16-bit channels.
        auto half = [&](__m128i s16, __m128i b16) {
            // Factors below 2^20 have a high part of at most 15, so a lane stays below 255 + 255 +
            // 3825 = 4335. That is well inside the signed range the later packing expects.
            return _mm_add_epi16(s16, _mm_add_epi16(_mm_mulhi_epu16(b16, low), _mm_mullo_epi16(b16, high)));
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blurred + i));
            const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(b, zero));
            const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(b, zero));
            // Packing saturates the channels at 255 and the mask clears alpha, matching the scalar
            // result. Both inputs are loaded before this store, which is what lets dst be either
            // of them.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_and_si128(_mm_packus_epi16(lo, hi), colours));
        }
    }
#endif
    // Finishes the last one to three pixels, or does the whole line when the vector path was not
    // taken.
    for (; i < n; i++) dst[i] = AddTintedPixel(src[i], blurred[i], fr, fg, fb);
}

} // namespace videofx
