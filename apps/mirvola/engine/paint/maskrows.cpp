/*
 * Combines a start mask row with a paint amount and merges the outcome into the live row, by
 * maximum when painting and by minimum when erasing. PaintMaskRow and FillMaskRow let the lane
 * functions handle whole groups of 16 pixels and pass the rest to the plain loops. Both routes
 * must give identical bytes, or a row would change look where one hands over to the other.
 */
#include "engine/paint/maskrows.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// With m = 100 and s = 50, an amount of 80 raises the pixel to 130, while 30 reaches only 80 and
// leaves it at 100.
inline u8 Paint(u8 m, u8 s, int v) {
    return u8(std::max<int>(m, std::min(255, s + v)));
}

// With m = 100, s = 50 and v = 30 the pixel drops to 20; repeating the same call changes nothing
// more.
inline u8 Erase(u8 m, u8 s, int v) {
    return u8(std::min<int>(m, std::max(0, s - v)));
}

#if defined(__SSE2__)
// Saturating byte arithmetic is exactly the clamp to 0 .. 255 of the rules.
template <bool E> inline __m128i Apply(__m128i m, __m128i s, __m128i v) {
    if constexpr (E) return _mm_min_epu8(m, _mm_subs_epu8(s, v));
    return _mm_max_epu8(m, _mm_adds_epu8(s, v));
}

// b x opacity >> 8 on 16 bytes; the product of two bytes fits a 16-bit lane.
inline __m128i Scale(__m128i b, __m128i opacity) {
    // The bytes are widened with zeros and shifted as unsigned, since a product such as 255 x 255
    // = 65025 would be negative as a signed 16-bit value. After the shift each lane is at most
    // 254, so packing loses nothing.
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), opacity), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), opacity), 8);
    return _mm_packus_epi16(lo, hi);
}

// Answers how many pixels were done, a multiple of 16: 32 for a row of 40. The loads and stores
// are the unaligned ones, so a row may begin at any address.
template <bool E> u32 PaintLanes(u8* m, const u8* s, const u8* b, u32 n, u32 opacity) {
    const __m128i o = _mm_set1_epi16(i16(opacity));
    u32 i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i vm = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + i));
        const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m + i), Apply<E>(vm, vs, Scale(vb, o)));
    }
    return i;
}

template <bool E> u32 FillLanes(u8* m, const u8* s, u8 amount, u32 n) {
    const __m128i v = _mm_set1_epi8(char(amount));
    u32 i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i vm = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + i));
        const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m + i), Apply<E>(vm, vs, v));
    }
    return i;
}
#else
// Without SSE2 no pixel is done here, which leaves the whole row to the plain loop.
template <bool E> u32 PaintLanes(u8*, const u8*, const u8*, u32, u32) {
    return 0;
}
template <bool E> u32 FillLanes(u8*, const u8*, u8, u32) {
    return 0;
}
#endif

} // namespace

void PaintMaskRowPlain(u8* m, const u8* s, const u8* b, u32 n, u32 opacity, bool erase) {
    for (u32 i = 0; i < n; ++i) {
        // The shift drops the fraction exactly as Scale does; rounding in only one of them would
        // make the two disagree.
        const int v = int((b[i] * opacity) >> 8);
        m[i] = erase ? Erase(m[i], s[i], v) : Paint(m[i], s[i], v);
    }
}

void FillMaskRowPlain(u8* m, const u8* s, u8 amount, u32 n, bool erase) {
    for (u32 i = 0; i < n; ++i) m[i] = erase ? Erase(m[i], s[i], amount) : Paint(m[i], s[i], amount);
}

void PaintMaskRow(u8* m, const u8* s, const u8* b, u32 n, u32 opacity, bool erase) {
    const u32 done = erase ? PaintLanes<true>(m, s, b, n, opacity) : PaintLanes<false>(m, s, b, n, opacity);
    PaintMaskRowPlain(m + done, s + done, b + done, n - done, opacity, erase);
}

void FillMaskRow(u8* m, const u8* s, u8 amount, u32 n, bool erase) {
    const u32 done = erase ? FillLanes<true>(m, s, amount, n) : FillLanes<false>(m, s, amount, n);
    FillMaskRowPlain(m + done, s + done, amount, n - done, erase);
}
