/*
 * Checks the edge sketch, which turns brightness differences between neighbouring pixels into a
 * blend from Color A, the paper, to Color B, the line. The range setting picks falling, rising or
 * both kinds of difference; their squared sum g2 looks up a tone in a table built from Multiply
 * and Exponent, and the tone picks the colour. Small pictures with known answers come first, then
 * random ones against a plain reference, then the reuse of the table and the row function on
 * three-byte pixels.
 */
#include "gfxlib/filters/sketch/sketchedge.h"

#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/sketch/sketchedgeline.h"
#include "sketchreference.h"

#include <cstring>
#include <random>

namespace {

struct SketchCase {
    int multiply, exponent, range;
    u32 a, b;
};

// Writes all five parameters each time, so a filter object can be reused without settings left
// over from the previous case. The colours are unsigned words and may have the top bit set, as
// 0x80C0A0B0 does; the cast to the signed parameter type keeps their bits.
void Set(FilterUnderTest<FilterSketchEdge>& t, const SketchCase& c) {
    FilterParams& p = *t.host.params;
    p.SetInt(FilterSketchEdge::kMultiply, c.multiply);
    p.SetInt(FilterSketchEdge::kExponent, c.exponent);
    p.SetInt(FilterSketchEdge::kRange, c.range);
    p.SetInt(FilterSketchEdge::kColorA, i32(c.a));
    p.SetInt(FilterSketchEdge::kColorB, i32(c.b));
}

// White left half, black right half (both opaque), or the other way round.
Picture Step(bool brightLeft, int w = 8, int h = 5) {
    Picture p{w, h, std::vector<u32>(size_t(w * h))};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) p.at(x, y) = (x < w / 2) == brightLeft ? 0xFFFFFFFFu : 0xFF000000u;
    return p;
}

TEST(Sketch, Record) {
    const FilterDescription d(FilterSketchEdge::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x1011);
    EXPECT_STREQ(d.name.Text(), "Sketch");
}

TEST(Sketch, FlatPicturesTakeColorA) {
    FilterUnderTest<FilterSketchEdge> t;
    for (const SketchCase& c : {SketchCase{100, 10, 2, 0xFFFFFF, 0}, SketchCase{1, 4, 2, 0x123456, 0xFFFFFF},
                                SketchCase{2000, 32, 0, 0x80C0A0B0, 0x10203040}}) {
        Set(t, c);
        for (u32 flat : {0xFF000000u, 0xFF7F3A10u, 0x00FFFFFFu}) {
            // No difference means tone 0, which is Color A itself. The border pixels must agree,
            // so the margin around the picture cannot count as an edge. The alpha of Color A is
            // ignored and the output is opaque: 0x80C0A0B0 is drawn as 0xFFC0A0B0.
            const Picture out = t.Run(Picture{9, 6, std::vector<u32>(54, flat)});
            for (u32 p : out.px) ASSERT_EQ(p, (c.a & 0xFFFFFFu) | 0xFF000000u) << std::hex << flat;
        }
    }
}

TEST(Sketch, StepEdgeWithEachRange) {
    // White to black: the byte sums fall by 765 across the step, gx = floor(-765 / 4) = -192; K = 1
    // at the defaults, so the two columns at the step are 255 x (256 - 192) / 256 = 63. Black to
    // white rises by 765, gx = 191, grey 64. Pos draws falling steps, Neg rising ones, Abs both.
    struct Case {
        int range;
        bool brightLeft;
        u32 atStep;
    };
    const Case cases[] = {
        {kSketchPos, true, 0xFF3F3F3Fu},  {kSketchPos, false, 0xFFFFFFFFu}, {kSketchNeg, true, 0xFFFFFFFFu},
        {kSketchNeg, false, 0xFF404040u}, {kSketchAbs, true, 0xFF3F3F3Fu},  {kSketchAbs, false, 0xFF404040u},
    };
    FilterUnderTest<FilterSketchEdge> t;
    for (const Case& c : cases) {
        Set(t, {100, 10, c.range, 0xFFFFFF, 0});
        const Picture out = t.Run(Step(c.brightLeft));
        for (int y = 0; y < out.h; y++)
            for (int x = 0; x < out.w; x++) {
                // The gradient at x compares x - 1 with x + 1. With the step between columns 3 and
                // 4, both of these columns see the full difference and their outer neighbours see
                // none.
                const bool atStep = x == 3 || x == 4;
                ASSERT_EQ(out.at(x, y), atStep ? c.atStep : 0xFFFFFFFFu)
                    << "range " << c.range << " bright left " << c.brightLeft << " at " << x << "," << y;
            }
    }
    Set(t, {100, 10, kSketchNeg, 0xFFFFFF, 0});
    // Bright on top: the row above is brighter, gy = +191, a rising component, drawn by Neg only.
    Picture brightTop{5, 8, std::vector<u32>(40)};
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 5; x++) brightTop.at(x, y) = y < 4 ? 0xFFFFFFFFu : 0xFF000000u;
    EXPECT_EQ(t.Run(brightTop).at(2, 3), 0xFF404040u);
    EXPECT_EQ(t.Run(brightTop).at(2, 4), 0xFF404040u);
    EXPECT_EQ(t.Run(brightTop).at(2, 1), 0xFFFFFFFFu);
    Set(t, {100, 10, kSketchPos, 0xFFFFFF, 0});
    EXPECT_EQ(t.Run(brightTop).at(2, 3), 0xFFFFFFFFu);
}

TEST(Sketch, StrongEdgesSaturateToColorB) {
    // Multiply 1 and Exponent 32: the gain is 10 / 0.1^3.2, any edge above a few levels is far past
    // 2^32 and must still come out as Color B, not as a wrapped value.
    FilterUnderTest<FilterSketchEdge> t;
    Set(t, {1, 32, kSketchAbs, 0xFFFFFF, 0x203040});
    // The gradient of -192 at the step gives 192^3.2 times about 15849, roughly 3.2e11, so the
    // limit of 255 has to be applied before the value becomes an integer.
    const Picture out = t.Run(Step(true));
    EXPECT_EQ(out.at(3, 2), 0xFF203040u);
    EXPECT_EQ(out.at(0, 2), 0xFFFFFFFFu);
    // With this gain even the smallest squared gradient, 1, is far above 255, while 0 must stay 0
    // or flat paper would be inked. The last entry is the largest index the tone table has.
    for (int g2 : {0, 1, 2, 1000, kMaxSquaredGradient}) {
        const u8 tone = SketchEdgeTone(g2, MakeSketchEdgeCurve(1, 32));
        EXPECT_EQ(tone, g2 == 0 ? 0 : 255) << g2;
    }
}

TEST(Sketch, RowsMatchThePlainFormOnRandomPictures) {
    const SketchCase cases[] = {
        {100, 10, kSketchAbs, 0xFFFFFF, 0},
        {1, 4, kSketchAbs, 0xFFFFFF, 0},
        {30, 9, kSketchPos, 0xFFFFFF, 0},
        {5, 22, kSketchPos, 0xFFFFFFFF, 0xFF312F1A},
        {299, 32, kSketchAbs, 0, 0xFFFFFF},
        {2000, 32, kSketchNeg, 0x80C0A0B0, 0x10203040},
        {180, 7, kSketchNeg, 0x00FF8000, 0x0000FF80},
    };
    FilterUnderTest<FilterSketchEdge> t;
    u32 seed = 70;
    for (const SketchCase& c : cases) {
        Set(t, c);
        for (auto [w, h] : EdgeSizes()) {
            const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
            ASSERT_EQ(t.Run(in).px, PlainSketch(in, c.multiply, c.exponent, c.range, c.a, c.b).px)
                << c.multiply << "/" << c.exponent << "/" << c.range << " " << w << "x" << h;
        }
    }
    // A rectangle away from the origin reads its margin from the picture around it.
    Set(t, cases[2]);
    const Picture in = RandomPicture(5, 40, 30, 0xFFFFFFFFu);
    // The reference is computed on the whole picture, so just inside the rectangle it uses the
    // true neighbours outside it. Repeating the rectangle's own border pixels as a margin would
    // fail along its rim.
    const Picture want = PlainSketch(in, 30, 9, kSketchPos, 0xFFFFFF, 0);
    const IntRect r(7, 4, 25, 19);
    const Picture out = t.Run(in, r);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            // Outside the rectangle the output must still hold its fill pattern: nothing may be
            // written there.
            ASSERT_EQ(out.at(x, y), inside ? want.at(x, y) : 0x5A5A5A5Au) << x << "," << y;
        }
}

TEST(Sketch, TonesAreBuiltOnlyWhenMultiplyOrExponentChange) {
    FilterUnderTest<FilterSketchEdge> t;
    auto* f = static_cast<FilterSketchEdge*>(t.filter.get());
    const Picture in = RandomPicture(3, 6, 4);
    t.Run(in);
    t.Run(in);
    // Two runs with equal settings share one table.
    EXPECT_EQ(f->ToneBuilds(), 1);
    // Neither change touches the table: the range decides which differences enter g2 before the
    // lookup, and the colours are applied to the tone after it.
    t.host.params->SetInt(FilterSketchEdge::kColorB, 0x808080);
    t.host.params->SetInt(FilterSketchEdge::kRange, kSketchPos);
    t.Run(in);
    EXPECT_EQ(f->ToneBuilds(), 1);
    t.host.params->SetInt(FilterSketchEdge::kExponent, 11);
    t.Run(in);
    EXPECT_EQ(f->ToneBuilds(), 2);
}

} // namespace

namespace {

// Three-byte pixels take the general path: the byte-sum differences times 2^23 / 3 (truncated, so a
// difference of exactly 3 gives 0), shifted back by 23.
TEST(Sketch, ThreeBytePixels) {
    const int w = 13;
    std::mt19937 rng(12);
    std::vector<u8> rows[3];
    for (auto& r : rows) {
        // Each row carries one extra pixel at both ends, because the gradient of output pixel i
        // reads columns i and i + 2, with its centre at i + 1.
        r.resize(size_t(w + 2) * 3);
        for (u8& v : r) v = u8(rng());
    }
    const u8* lines[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
    const SketchEdgeCurve curve = MakeSketchEdgeCurve(60, 13);
    // The squared gradient is used directly as the index, up to and including the maximum, hence
    // the extra entry.
    std::vector<u8> tones(kMaxSquaredGradient + 1);
    BuildSketchTones(curve, tones.data());
    u32 colours[256];
    for (int t = 0; t < 256; t++) colours[t] = SketchEdgeColour(0xFFFFFF, 0x102030, t);
    for (int range : {kSketchPos, kSketchNeg, kSketchAbs}) {
        std::vector<u8> out(size_t(w) * 4);
        SketchEdgeScratch scratch;
        SketchEdgeRow(lines, 0, 0, w, 3, range, tones.data(), colours, out.data(), 4, scratch);
        auto sum = [&](int row, int col) {
            const u8* p = lines[row] + size_t(col) * 3;
            return p[0] + p[1] + p[2];
        };
        for (int i = 0; i < w; i++) {
            // The product only just fits: the largest difference, 765, times 2796202 is
            // 2139094530, below the 32-bit limit of 2147483647. The shift rounds down, so signs
            // are not treated alike: a rise of 3 gives 0, but a fall of 3 gives -1.
            const int gx = ((sum(1, i + 2) - sum(1, i)) * (8388608 / 3)) >> 23;
            const int gy = ((sum(0, i + 1) - sum(2, i + 1)) * (8388608 / 3)) >> 23;
            int g2 = 0;
            // Each component is tested by itself, so a pixel may keep gx and lose gy. A zero
            // passes in each range but adds nothing.
            for (int g : {gx, gy})
                if (range == kSketchAbs || (range == kSketchPos && g <= 0) || (range == kSketchNeg && g >= 0))
                    g2 += g * g;
            // Multiply and Exponent are used as tenths: 60 and 13 give a gain of 10 / 6^1.3 and a
            // power of 1.3.
            const double v = std::pow(std::sqrt(double(g2)), 1.3) * (10 / std::pow(6.0, 1.3));
            const int t = v >= 255 ? 255 : int(v);
            u32 word;
            // Copies the four output bytes into a word, as a byte buffer should not be read
            // through a u32 pointer.
            std::memcpy(&word, &out[size_t(i) * 4], 4);
            ASSERT_EQ(word, SketchEdgeColour(0xFFFFFF, 0x102030, t)) << range << " " << i;
        }
    }
}

} // namespace
