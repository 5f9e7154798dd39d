/*
 * Computes a row of edge colours from three input lines. Each pixel's horizontal and vertical
 * differences of byte sums are reduced to means, squared and added, and the result picks a tone
 * and the tone a colour. Pixels of 4 bytes take a faster path that keeps the sums of the rows
 * between calls and uses SSE2 where it is built in; other sizes are summed directly. The functions
 * at the end build the two tables that the row code reads.
 */
#include "gfxlib/filters/sketch/sketchedgeline.h"

#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

u32 SaturatingU32(double v) {
    // An out-of-range conversion to an integer is undefined, so both ends are taken by hand.
    if (!(v > 0)) return 0;
    // The double is compared with the largest u32 itself, so everything that passes on to the cast
    // fits.
    if (v >= 4294967295.0) return 0xFFFFFFFFu;
    return u32(v);
}

inline int ByteSum4(const u8* p) {
    u32 w;
    std::memcpy(&w, p, 4);
    // Adds bytes 0 and 2 to bytes 1 and 3 in two 16-bit halves. Each half is at most 510, so no
    // carry crosses over, and the byte order of the machine does not matter.
    const u32 pairs = (w & 0x00FF00FFu) + ((w >> 8) & 0x00FF00FFu);
    return int((pairs & 0xFFFFu) + (pairs >> 16));
}

inline int ByteSum(const u8* p, int b) {
    int s = 0;
    for (int k = 0; k < b; k++) s += p[k];
    return s;
}

template <int Range> inline int Counted(int g) {
    // The sign follows from how the callers subtract, right less left and above less below: Pos
    // counts a picture that gets darker to the right or brighter downwards.
    if (Range == kSketchPos) return g <= 0 ? g * g : 0;
    if (Range == kSketchNeg) return g >= 0 ? g * g : 0;
    return g * g;
}

inline void Put(u8* out, int ob, u32 word) {
    if (ob == 4) {
        std::memcpy(out, &word, 4);
        return;
    }
    // The lowest byte of the word goes first, and bytes beyond the fourth are set to 0.
    for (int k = 0; k < ob; k++) out[k] = k < 4 ? u8(word >> (8 * k)) : 0;
}

// f = 2^23 / b: (difference x f) >> 23 is the byte-sum difference over b, rounded down. The product
// stays in 32 bits: at most 255 b x 2^23 / b.
// Any pixel size.
template <int Range, bool FourBytes>
void Row(const u8* const* lines, int w, int b, const u8* tones, const u32* colours, u8* out, int ob) {
    const i32 f = 8388608 / b;
    // The lines begin one pixel left of the output. The outer two are moved on by a pixel to stand
    // over the current one; the middle one stays, so that it starts at the left neighbour.
    const u8 *above = lines[0] + b, *at = lines[1], *below = lines[2] + b;
    auto sum = [b](const u8* p) { return FourBytes ? ByteSum4(p) : ByteSum(p, b); };
    int left = sum(at), middle = sum(at + b);
    for (int i = 0; i < w; i++) {
        const size_t o = size_t(i) * size_t(b);
        // The left sum was already taken two steps earlier, so the middle line needs just one new
        // sum per pixel.
        const int right = sum(at + o + 2 * size_t(b));
        const int gx = ((right - left) * f) >> 23;
        const int gy = ((sum(above + o) - sum(below + o)) * f) >> 23;
        // Each component lies in -255 .. 255, so the index is at most 2 x 255 x 255 = 130050, and
        // the tone table must reach that far.
        const u32 word = colours[tones[Counted<Range>(gx) + Counted<Range>(gy)]];
        Put(out + size_t(i) * size_t(ob), ob, word);
        left = middle;
        middle = right;
    }
}

// The byte sums of n 4-byte pixels; they fit 16 bits.
void ByteSums4(const u8* p, int n, i16* out) {
    int j = 0;
#if defined(__SSE2__)
    const __m128i pairMask = _mm_set1_epi32(0x00FF00FF), low = _mm_set1_epi32(0xFFFF);
    auto sums = [&](__m128i w) {
        const __m128i pairs =
            _mm_add_epi32(_mm_and_si128(w, pairMask), _mm_and_si128(_mm_srli_epi32(w, 8), pairMask));
        return _mm_add_epi32(_mm_and_si128(pairs, low), _mm_srli_epi32(pairs, 16));
    };
    for (; j + 8 <= n; j += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size_t(j) * 4));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size_t(j) * 4 + 16));
        // The pack saturates to signed 16 bits, which changes nothing here because a sum is at
        // most 1020.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packs_epi32(sums(a), sums(b)));
    }
#endif
    // Finishes the pixels left over from the groups of eight, or does all of them without SSE2.
    for (; j < n; j++) out[j] = i16(ByteSum4(p + size_t(j) * 4));
}

// With 4-byte pixels (difference x 2^21) >> 23 is the difference shifted right by 2, and a
// component that does not count is the same as one of 0: Pos keeps min(g, 0), Neg max(g, 0).
template <int Range>
void Row4(const u8* const* lines, int x, int y, int w, const u8* tones, const u32* colours, u8* out, int ob,
          SketchEdgeScratch& scratch) {
    const i16 *above, *at, *below;
    // Entry j of a row of sums belongs to pixel x - 1 + j, so output pixel i has its left
    // neighbour at i, itself at i + 1 and its right neighbour at i + 2.
    scratch.NextSums(lines, x, y, w, above, at, below);
    i32* lengths = scratch.lengths.data();
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    auto load = [](const i16* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    for (; i + 8 <= w; i += 8) {
        // The arithmetic shift rounds down for negative differences just as the plain loop below
        // does: -5 becomes -2 in both.
        __m128i gx = _mm_srai_epi16(_mm_sub_epi16(load(at + i + 2), load(at + i)), 2);
        __m128i gy = _mm_srai_epi16(_mm_sub_epi16(load(above + i + 1), load(below + i + 1)), 2);
        if (Range == kSketchPos) {
            gx = _mm_min_epi16(gx, zero);
            gy = _mm_min_epi16(gy, zero);
        } else if (Range == kSketchNeg) {
            gx = _mm_max_epi16(gx, zero);
            gy = _mm_max_epi16(gy, zero);
        }
        const __m128i lo = _mm_unpacklo_epi16(gx, gy), hi = _mm_unpackhi_epi16(gx, gy);
        // With gx and gy interleaved, multiplying the pairs by themselves and adding gives gx * gx
        // + gy * gy in 32 bits: 3 and -4 give 25.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lengths + i), _mm_madd_epi16(lo, lo));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lengths + i + 4), _mm_madd_epi16(hi, hi));
    }
#endif
    for (; i < w; i++) {
        const int gx = (at[i + 2] - at[i]) >> 2;
        const int gy = (above[i + 1] - below[i + 1]) >> 2;
        lengths[i] = Counted<Range>(gx) + Counted<Range>(gy);
    }
    if (ob == 4) {
        u32* o = reinterpret_cast<u32*>(out);
        for (int k = 0; k < w; k++) o[k] = colours[tones[lengths[k]]];
    } else {
        for (int k = 0; k < w; k++) Put(out + size_t(k) * size_t(ob), ob, colours[tones[lengths[k]]]);
    }
}

template <int Range>
void RowFor(const u8* const* lines, int x, int y, int w, int b, const u8* tones, const u32* colours, u8* out,
            int ob, SketchEdgeScratch& scratch) {
    // The kept sums serve 4-byte pixels only, so the other path needs neither the position nor the
    // scratch.
    if (b == 4)
        Row4<Range>(lines, x, y, w, tones, colours, out, ob, scratch);
    else
        Row<Range, false>(lines, w, b, tones, colours, out, ob);
}

} // namespace

SketchEdgeCurve MakeSketchEdgeCurve(int multiply, int exponent) {
    SketchEdgeCurve c;
    c.e = exponent * 0.1;
    // Chosen so that a gradient of multiply / 10 gets a tone of about 10 whatever the exponent.
    // Multiply 200 and Exponent 32 put that point at 20, and a gradient of 40 then gets 10 x
    // 2^3.2, about 91.
    c.k = 10.0 / std::pow(multiply * 0.1, c.e);
    return c;
}

u8 SketchEdgeTone(int g2, const SketchEdgeCurve& curve) {
    // The table is indexed by the squared length, so the root is taken here, once per entry and
    // not per pixel.
    const double v = std::pow(std::sqrt(double(g2)), curve.e) * curve.k;
    const u32 t = SaturatingU32(v);
    return u8(t < 255 ? t : 255);
}

void BuildSketchTones(const SketchEdgeCurve& curve, u8* tones) {
    for (int g2 = 0; g2 <= kMaxSquaredGradient; g2++) tones[g2] = SketchEdgeTone(g2, curve);
}

u32 SketchEdgeColour(u32 a, u32 b, int t) {
    u32 word = 0;
    for (int k = 0; k < 4; k++) {
        const u32 ak = (a >> (8 * k)) & 255, bk = (b >> (8 * k)) & 255;
        // The weights add up to 256, so tone 0 gives colour a exactly, while at 255 a still weighs
        // 1 in 256: a channel going from 0 to 255 ends at 254.
        word |= ((ak * u32(256 - t) + bk * u32(t)) >> 8) << (8 * k);
    }
    // The top byte is forced to 255 whatever the two colours hold there.
    return word | 0xFF000000u;
}

void SketchEdgeScratch::NextSums(const u8* const* lines, int x, int y, int w, const i16*& above,
                                 const i16*& at, const i16*& below) {
    // One pixel more on each side than the output, as the input lines have.
    const size_t n = size_t(w) + 2;
    if (lengths.size() < size_t(w)) lengths.resize(size_t(w));
    for (std::vector<i16>& r : rows)
        if (r.size() < n) {
            r.resize(n);
            // A grown row has entries that were never summed, so all three rows must be filled
            // again.
            valid_ = false;
        }
    // Rows are reused only when the same span moves down by exactly one line; a repeated, skipped
    // or upward line sums all three again.
    const bool next = valid_ && x == x_ && w == w_ && y == y_ + 1;
    if (next) {
        // The row below becomes the middle one, the middle one the row above; only the new row
        // below needs its sums.
        std::swap(rows[0], rows[1]);
        // The two swaps turn rows A, B, C into B, C, A, so the oldest buffer is the one
        // overwritten and no sums are copied.
        std::swap(rows[1], rows[2]);
        ByteSums4(lines[2], w + 2, rows[2].data());
    } else {
        for (int k = 0; k < 3; k++) ByteSums4(lines[k], w + 2, rows[k].data());
    }
    valid_ = true;
    x_ = x;
    y_ = y;
    w_ = w;
    // The pointers lead into the scratch rows and hold only until the next call, which may swap,
    // refill or resize them.
    above = rows[0].data();
    at = rows[1].data();
    below = rows[2].data();
}

void SketchEdgeRow(const u8* const* lines, int x, int y, int w, int b, int range, const u8* tones,
                   const u32* colours, u8* out, int ob, SketchEdgeScratch& scratch) {
    if (w <= 0 || b <= 0) return;
    // Range is settled once per row and becomes a template argument, so the pixel loops carry no
    // test for it. Any value other than Pos or Neg counts both signs.
    if (range == kSketchPos)
        RowFor<kSketchPos>(lines, x, y, w, b, tones, colours, out, ob, scratch);
    else if (range == kSketchNeg)
        RowFor<kSketchNeg>(lines, x, y, w, b, tones, colours, out, ob, scratch);
    else
        RowFor<kSketchAbs>(lines, x, y, w, b, tones, colours, out, ob, scratch);
}
