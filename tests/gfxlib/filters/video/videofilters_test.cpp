/*
 * Tests the horizontal blur, the vertical blur and the glow against slow references. All of them
 * rest on ReferenceBoxBlur: RowsBlurred applies it to rows, Transposed turns that into a column
 * blur, and ReferenceGlow chains both and adds the tint. The window is 2 * Reach + 1, so it
 * follows from the size of the whole picture, also when just a rectangle is run. The blurs treat
 * alpha like a colour, while the glow clears it. Several glow tests set no parameters and rely on
 * the defaults.
 */
#include "gfxlib/filters/video/glow.h"
#include "gfxlib/filters/video/horizontalbox.h"
#include "gfxlib/filters/video/verticalbox.h"

#include "../filterrun.h"
#include "../pixelcases.h"
#include "boxblurreference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Picture Uniform(int w, int h, u32 p) {
    return Picture{w, h, std::vector<u32>(size_t(w) * size_t(h), p)};
}

Picture Transposed(const Picture& p) {
    // Width and height change places here, and the indices in the loop with them, so turning twice
    // gives the picture back.
    Picture t{p.h, p.w, std::vector<u32>(p.px.size())};
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) t.at(y, x) = p.at(x, y);
    return t;
}

std::vector<u32> RowOf(const Picture& p, int y) {
    // Rows lie end to end in px without padding, so row y starts at y * w.
    return std::vector<u32>(p.px.begin() + ptrdiff_t(y) * p.w, p.px.begin() + ptrdiff_t(y + 1) * p.w);
}

// What the filters compute the window from: Strength (or Diffusion) x sqrt(w x h) / 400.
int Reach(int strength, int w, int h) {
    // Cut to a whole number: 1600 x 1200 at strength 30 gives 103.9 and so 103. Regrouping the
    // product can round to the other side of a whole number and change the window.
    return int(strength * (std::sqrt(double(w) * double(h)) * 0.0025));
}

// Each row of the picture box-blurred with window k, by the plain sums.
Picture RowsBlurred(const Picture& in, int k) {
    Picture out = in;
    for (int y = 0; y < in.h; y++) {
        const std::vector<u32> row = ReferenceBoxBlur(RowOf(in, y), k);
        std::copy(row.begin(), row.end(), out.px.begin() + ptrdiff_t(y) * in.w);
    }
    return out;
}

TEST(HorizontalBlur, AsymmetricWindowOnARampAtSizeFactorOne) {
    // 400 x 400 has size factor 1: Strength 2 gives k = 5, output i the mean of i - 1 .. i + 2.
    Picture in{400, 400, std::vector<u32>(400 * 400)};
    // The multiplication copies the value into all four bytes, so alpha is blurred and checked
    // along with the colours.
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 400; x++) in.at(x, y) = u32(std::min(10 * x, 250)) * 0x01010101u;
    FilterUnderTest<HorizontalBoxFilter> t;
    t.host.params->SetInt("Strength", 2);
    const Picture out = t.Run(in);
    for (int y : {0, 199, 399}) {
        // Column 0 averages 0, 10 and 20: the place before it lies outside the row and is not
        // counted.
        EXPECT_EQ(out.at(0, y), 10u * 0x01010101u);
        EXPECT_EQ(out.at(1, y), 15u * 0x01010101u);
        EXPECT_EQ(out.at(10, y), 105u * 0x01010101u); // a centred window would give 100
        // The ramp is flat from column 25 on, so the clipped window at the right edge averages
        // equal values.
        EXPECT_EQ(out.at(399, y), 250u * 0x01010101u);
    }
    EXPECT_EQ(out.px, RowsBlurred(in, 5).px);
}

TEST(HorizontalBlur, MatchesThePlainSumsOnRandomPicturesOfAwkwardSizes) {
    for (int strength : {1, 30, 100})
        for (auto [w, h] : EdgeSizes()) {
            FilterUnderTest<HorizontalBoxFilter> t;
            t.host.params->SetInt("Strength", strength);
            // The seed comes from the size, so a size that fails will fail again with the same
            // pixels.
            const Picture in = RandomPicture(u32(w * 31 + h), w, h, 0xFFFFFFFFu);
            const Picture out = t.Run(in);
            // At strength 1 the reach is 0 for pictures smaller than 400 x 400, which makes the
            // window 1 and the result a plain copy.
            ASSERT_EQ(out.px, RowsBlurred(in, 2 * Reach(strength, w, h) + 1).px)
                << w << "x" << h << " strength " << strength;
        }
}

TEST(VerticalBlur, IsTheHorizontalBlurOfTheTurnedPicture) {
    for (int strength : {1, 10, 100})
        for (auto [w, h] : EdgeSizes()) {
            const Picture in = RandomPicture(u32(w * 7 + h), w, h, 0xFFFFFFFFu);
            FilterUnderTest<VerticalBoxFilter> v;
            v.host.params->SetInt("Strength", strength);
            const Picture out = v.Run(in);
            // Turning, blurring the rows and turning back is a column blur. Reach uses the product
            // of width and height, so it is the same for the turned picture.
            const Picture want = Transposed(RowsBlurred(Transposed(in), 2 * Reach(strength, w, h) + 1));
            ASSERT_EQ(out.px, want.px) << w << "x" << h << " strength " << strength;
        }
}

TEST(DirectionalBlurs, StrengthZeroCopiesAlphaIncluded) {
    const Picture in = RandomPicture(4, 37, 23, 0xFFFFFFFFu);
    FilterUnderTest<HorizontalBoxFilter> hb;
    FilterUnderTest<VerticalBoxFilter> vb;
    hb.host.params->SetInt("Strength", 0);
    vb.host.params->SetInt("Strength", 0);
    EXPECT_EQ(hb.Run(in).px, in.px);
    EXPECT_EQ(vb.Run(in).px, in.px);
}

TEST(DirectionalBlurs, UniformPictureStaysUniformEvenWhenTheWindowOutgrowsIt) {
    // A tall thin picture gives a window far longer than its rows.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{3, 900}, {900, 3}, {1, 1}, {64, 48}}) {
        // At strength 100 a 3 x 900 picture gets a reach of 12 and so windows of 24 pixels on rows
        // of 3. Dividing by the pixels inside the row keeps the value; dividing by the full window
        // would darken it.
        const Picture in = Uniform(w, h, 0x80C04020u);
        FilterUnderTest<HorizontalBoxFilter> hb;
        FilterUnderTest<VerticalBoxFilter> vb;
        hb.host.params->SetInt("Strength", 100);
        vb.host.params->SetInt("Strength", 100);
        EXPECT_EQ(hb.Run(in).px, in.px) << w << "x" << h;
        EXPECT_EQ(vb.Run(in).px, in.px) << w << "x" << h;
    }
}

TEST(DirectionalBlurs, WindowSpansTwoHundredAndSixPixelsAtStrength30On1600x1200) {
    // s = 103: one bright column (row) reaches the outputs whose windows, 102 behind and 103 ahead,
    // hold it.
    Picture in = Uniform(1600, 1200, 0xFF000000u);
    for (int y = 0; y < 1200; y++) in.at(800, y) = 0xFFFFFFFFu;
    FilterUnderTest<HorizontalBoxFilter> hb;
    const Picture out = hb.Run(in);
    // Reach 103 gives k = 207 and windows of 206 pixels. Column 800 is thus seen by outputs 697 to
    // 902, and the loop looks 7 pixels past each end to catch a window that is too wide.
    for (int x = 690; x < 910; x++)
        EXPECT_EQ(out.at(x, 600) != 0xFF000000u, x >= 800 - 103 && x <= 800 + 102) << x;
    EXPECT_EQ(out.at(800, 600), 0xFF010101u); // 255 / 206
    Picture rows = Uniform(1600, 1200, 0xFF000000u);
    for (int x = 0; x < 1600; x++) rows.at(x, 600) = 0xFFFFFFFFu;
    FilterUnderTest<VerticalBoxFilter> vb;
    const Picture vout = vb.Run(rows);
    for (int y = 490; y < 710; y++)
        EXPECT_EQ(vout.at(300, y) != 0xFF000000u, y >= 600 - 103 && y <= 600 + 102) << y;
}

TEST(DirectionalBlurs, RectangleRunGivesTheWholeRunsPixelsThere) {
    const Picture in = RandomPicture(8, 120, 90);
    const IntRect r(17, 9, 40, 50);
    FilterUnderTest<HorizontalBoxFilter> hb;
    FilterUnderTest<VerticalBoxFilter> vb;
    FilterUnderTest<HorizontalGlowFilter> glow;
    // All three run with their default parameters. The window must come from the whole 120 x 90
    // picture; one sized by the 40 x 50 rectangle could give other pixels.
    for (GfxFilter* f : {hb.filter.get(), vb.filter.get(), glow.filter.get()}) {
        FilterRunHost& host = *static_cast<FilterRunHost*>(f->host);
        const Picture whole = RunOnce(*f, host, in);
        const Picture part = RunOnce(*f, host, in, r);
        for (int y = 0; y < in.h; y++)
            for (int x = 0; x < in.w; x++) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                ASSERT_EQ(part.at(x, y), inside ? whole.at(x, y) : 0x5A5A5A5Au) << x << "," << y;
            }
    }
}

// The glow by its definition: columns blurred, then rows, the result tinted and added to the source.
Picture ReferenceGlow(const Picture& in, int strength, int diffusion, u32 colour) {
    const int k = 2 * Reach(diffusion, in.w, in.h) + 1;
    // Columns first, then rows: each pass rounds down, so the other order can give slightly
    // different values.
    const Picture blurred = RowsBlurred(Transposed(RowsBlurred(Transposed(in), k)), k);
    // Strength 50 is the unit: it gives 256, strength 100 gives 512, and 13 gives 66 after the
    // cut.
    const u32 g = u32(strength * 256 / 50);
    Picture out = in;
    for (size_t i = 0; i < in.px.size(); i++) {
        u32 p = 0;
        for (int c = 0; c < 3; c++) {
            // The added 1 lets a full channel scale exactly: 255 gives 256 x 256 = 65536 at
            // strength 50, and the shift by 16 returns the whole blurred value. A channel of 0 at
            // strength 13 gives 66, too small for a byte times it to survive the shift.
            const u32 tint = (Byte(colour, c) + 1) * g;
            // The sum is held at 255 so that it cannot spill into the next byte. Three channels
            // are written into a p that starts at 0, so alpha ends at 0.
            p |= std::min(255u, Byte(in.px[i], c) + ((Byte(blurred.px[i], c) * tint) >> 16)) << (8 * c);
        }
        out.px[i] = p;
    }
    return out;
}

TEST(Glow, UniformGreyGetsTheTintAtAnyDiffusion) {
    for (int diffusion : {0, 1, 30, 100}) {
        FilterUnderTest<HorizontalGlowFilter> t;
        t.host.params->SetInt("Diffusion", diffusion);
        const Picture out = t.Run(Uniform(50, 30, 0xFF646464u));
        // A uniform picture blurs to itself. With 100 in each channel and the default tint, red
        // gains 100, green 100 x 225 x 256 >> 16 = 87 and blue 100 x 145 x 256 >> 16 = 56, which
        // makes 200, 187 and 156.
        for (u32 p : out.px) ASSERT_EQ(p, 0x00C8BB9Cu) << "diffusion " << diffusion;
    }
}

TEST(Glow, StrengthZeroGivesTheSourceColoursWithoutAlpha) {
    const Picture in = RandomPicture(12, 41, 27, 0xFFFFFFFFu);
    FilterUnderTest<HorizontalGlowFilter> t;
    t.host.params->SetInt("Strength", 0);
    const Picture out = t.Run(in);
    for (size_t i = 0; i < in.px.size(); i++) ASSERT_EQ(out.px[i], in.px[i] & 0xFFFFFFu) << i;
}

TEST(Glow, MatchesItsDefinitionOnRandomPictures) {
    struct Case {
        int strength, diffusion;
        u32 colour;
    };
    // The cases include a doubled white glow, which can hit the limit of 255, diffusion 0, where
    // the blur is a copy, and a black tint, which adds nothing.
    const Case cases[] = {
        {50, 30, 0xFFE090}, {100, 100, 0xFFFFFF}, {100, 0, 0xFF4020}, {13, 7, 0x000000}, {77, 55, 0x30A0FF}};
    for (const Case& c : cases)
        for (auto [w, h] : EdgeSizes()) {
            FilterUnderTest<HorizontalGlowFilter> t;
            t.host.params->SetInt("Strength", c.strength);
            t.host.params->SetInt("Diffusion", c.diffusion);
            // The parameter is a signed integer; the cast keeps the colour's bits.
            t.host.params->SetInt("Color", i32(c.colour));
            const Picture in = RandomPicture(u32(w + 100 * h), w, h, 0xFFFFFFFFu);
            ASSERT_EQ(t.Run(in).px, ReferenceGlow(in, c.strength, c.diffusion, c.colour).px)
                << w << "x" << h << " strength " << c.strength << " diffusion " << c.diffusion;
        }
    // Wide enough for several bands of columns.
    const Picture in = RandomPicture(99, 150, 70, 0xFFFFFFFFu);
    FilterUnderTest<HorizontalGlowFilter> t;
    // No parameter is set, so this also pins the defaults: strength 50, diffusion 30 and colour
    // 0xFFE090.
    ASSERT_EQ(t.Run(in).px, ReferenceGlow(in, 50, 30, 0xFFE090).px);
}

TEST(Glow, ProgressGoesRowByRowAndCancelStops) {
    const Picture in = RandomPicture(3, 200, 40);
    FilterUnderTest<HorizontalGlowFilter> t;
    t.Run(in);
    ASSERT_FALSE(t.host.progress.empty());
    EXPECT_EQ(t.host.progress.front(), 0.0f);
    // Row y reports y / 40, so the last report is 39 / 40 and not 1.
    EXPECT_NEAR(t.host.progress.back(), 39.0 / 40, 1e-6);
    for (size_t i = 1; i < t.host.progress.size(); i++) ASSERT_GE(t.host.progress[i], t.host.progress[i - 1]);
    // Cancelled at the first glowing row: nothing more is asked or reported once the answer is yes.
    FilterUnderTest<HorizontalGlowFilter> c;
    c.host.cancelAfter = 41; // the first line asked for and the 40 rows of the copy
    c.Run(in);
    // Allows up to three more questions while the run winds down.
    EXPECT_LE(c.host.questions, 41 + 3);
    EXPECT_LE(c.host.progress.size(), 2u);
}

TEST(Glow, CancelledEffectLeavesGlowAboveAndTheSourceBelow) {
    const Picture in = RandomPicture(17, 60, 30, 0xFFFFFFFFu);
    const Picture want = ReferenceGlow(in, 50, 30, 0xFFE090);
    auto srcImage = ToImage(in);
    KelImage dstImage(60, 30, PF_ARGB32);
    dstImage.Fill(0x12345678u);
    EffectFrame src{srcImage->Row(0), 60, 30, srcImage->stride},
        dst{dstImage.Row(0), 60, 30, dstImage.stride};
    FilterUnderTest<HorizontalGlowFilter> t;
    // Rows 0 to 9 each get a no and row 10 gets the yes. Calling RenderEffect directly leaves out
    // the questions that the line copy asks in a full run.
    t.host.cancelAfter = 10;
    static_cast<HorizontalGlowFilter&>(*t.filter).RenderEffect(&src, &dst, 1.0f, 2.0f);
    const Picture out = FromImage(dstImage);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 60; x++)
            ASSERT_EQ(out.at(x, y), y < 10 ? want.at(x, y) : in.at(x, y)) << x << "," << y;
}

} // namespace
