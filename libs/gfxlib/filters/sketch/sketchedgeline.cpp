#include "gfxlib/filters/sketch/sketchedgeline.h"

#include <cmath>
#include <cstring>

namespace {

u32 SaturatingU32(double v) {
    // An out-of-range conversion to an integer is undefined, so both ends are taken by hand.
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0) return 0xFFFFFFFFu;
    return u32(v);
}

inline int ByteSum4(const u8* p) {
    u32 w;
    std::memcpy(&w, p, 4);
    const u32 pairs = (w & 0x00FF00FFu) + ((w >> 8) & 0x00FF00FFu);
    return int((pairs & 0xFFFFu) + (pairs >> 16));
}

inline int ByteSum(const u8* p, int b) {
    int s = 0;
    for (int k = 0; k < b; k++) s += p[k];
    return s;
}

template <int Range> inline int Counted(int g) {
    if (Range == kSketchPos) return g <= 0 ? g * g : 0;
    if (Range == kSketchNeg) return g >= 0 ? g * g : 0;
    return g * g;
}

inline void Put(u8* out, int ob, u32 word) {
    if (ob == 4) {
        std::memcpy(out, &word, 4);
        return;
    }
    for (int k = 0; k < ob; k++) out[k] = k < 4 ? u8(word >> (8 * k)) : 0;
}

// f = 2^23 / b: (difference x f) >> 23 is the byte-sum difference over b, rounded down. The product
// stays in 32 bits: at most 255 b x 2^23 / b.
template <int Range, bool FourBytes>
void Row(const u8* const* lines, int w, int b, const u8* tones, const u32* colours, u8* out, int ob) {
    const i32 f = 8388608 / b;
    const u8 *above = lines[0] + b, *at = lines[1], *below = lines[2] + b;
    auto sum = [b](const u8* p) { return FourBytes ? ByteSum4(p) : ByteSum(p, b); };
    int left = sum(at), middle = sum(at + b);
    for (int i = 0; i < w; i++) {
        const size_t o = size_t(i) * size_t(b);
        const int right = sum(at + o + 2 * size_t(b));
        const int gx = ((right - left) * f) >> 23;
        const int gy = ((sum(above + o) - sum(below + o)) * f) >> 23;
        const u32 word = colours[tones[Counted<Range>(gx) + Counted<Range>(gy)]];
        Put(out + size_t(i) * size_t(ob), ob, word);
        left = middle;
        middle = right;
    }
}

template <int Range>
void RowFor(const u8* const* lines, int w, int b, const u8* tones, const u32* colours, u8* out, int ob) {
    if (b == 4)
        Row<Range, true>(lines, w, b, tones, colours, out, ob);
    else
        Row<Range, false>(lines, w, b, tones, colours, out, ob);
}

} // namespace

SketchEdgeCurve MakeSketchEdgeCurve(int multiply, int exponent) {
    SketchEdgeCurve c;
    c.e = exponent * 0.1;
    c.k = 10.0 / std::pow(multiply * 0.1, c.e);
    return c;
}

u8 SketchEdgeTone(int g2, const SketchEdgeCurve& curve) {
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
        word |= ((ak * u32(256 - t) + bk * u32(t)) >> 8) << (8 * k);
    }
    return word | 0xFF000000u;
}

void SketchEdgeRow(const u8* const* lines, int w, int b, int range, const u8* tones, const u32* colours,
                   u8* out, int ob) {
    if (w <= 0 || b <= 0) return;
    if (range == kSketchPos)
        RowFor<kSketchPos>(lines, w, b, tones, colours, out, ob);
    else if (range == kSketchNeg)
        RowFor<kSketchNeg>(lines, w, b, tones, colours, out, ob);
    else
        RowFor<kSketchAbs>(lines, w, b, tones, colours, out, ob);
}
