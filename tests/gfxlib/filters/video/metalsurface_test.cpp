/*
 * Checks the metal effect against PlainMetal, which computes each pixel straight from the height
 * texture, and against properties that need no formula: uniform grey survives, no colour gets
 * darker, alpha ends at 255. The heights come from the filter under test, so the formula tests
 * prove how heights are used, while the first test checks the heights themselves. Further tests
 * cover a single row, a partial rectangle and a cancelled run.
 */
#include "gfxlib/filters/video/metalsurface.h"

#include "../filterrun.h"
#include "../pixelcases.h"
#include "builtinpatterns.h"
#include "imagecodec/builtinimage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

MetalSurfaceFilter& Metal(FilterUnderTest<MetalSurfaceFilter>& t) {
    return static_cast<MetalSurfaceFilter&>(*t.filter);
}

// Reflection about the first and last row, without repeating them.
int Mirror(int y, int h) {
    // With one row the period would be 0 and the modulo would divide by zero.
    if (h == 1) return 0;
    // For h = 4 the period is 6: row -1 becomes 5 and then 1, and row 4 becomes 2. Shifts larger
    // than the picture fold back the same way.
    const int period = 2 * (h - 1);
    y %= period;
    if (y < 0) y += period;
    return y < h ? y : period - y;
}

// The effect written out pixel by pixel.
Picture PlainMetal(const Picture& in, const std::vector<u8>& heights, int corrosion) {
    // The largest shift in rows, which grows with the picture: 300 x 280 at corrosion 100 gives
    // 289.8 x 0.0025 x 100 x 0.9 = 65.2, cut to 65.
    const int d = int(std::sqrt(double(in.w * in.h)) * 0.0025 * corrosion * 0.9);
    Picture out = in;
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const int m = heights[size_t(y % 256) * 256 + size_t(x % 256)];
            // Height 128 means no shift. With d = 65, height 0 gives -65 and height 255 gives 64.
            // The floor matters below 128: height 127 gives -0.51, which must become -1 and not 0.
            const int shift = int(std::floor(double((m - 128) * d) / 128.0));
            const u32 p = in.at(x, Mirror(y + shift, in.h)), s = in.at(x, y);
            // The weights add up to 64, so a grey pixel keeps its value exactly.
            const u32 grey = (16 * Byte(p, 0) + 27 * Byte(p, 1) + 21 * Byte(p, 2)) / 64;
            u32 o = 0xFF000000u;
            for (int b = 0; b < 3; b++) {
                // The height also sets the mix: 0 keeps the shifted pixel's colour, 255 turns it
                // almost wholly grey.
                const u32 q = (Byte(p, b) * u32(256 - m) + grey * u32(m)) / 256;
                // Taking the larger of the mix and the pixel's own channel is why the effect
                // cannot darken.
                o |= std::max(q, Byte(s, b)) << (8 * b);
            }
            out.at(x, y) = o;
        }
    return out;
}

TEST(MetalSurface, BumpTextureIsTheBuiltInGreyFieldLevelledAt128) {
    EXPECT_EQ(BuiltinRecordLength(kMetalMaterial), 36735u);
    FilterUnderTest<MetalSurfaceFilter> t;
    const std::vector<u8>& hs = Metal(t).Heights();
    ASSERT_EQ(hs.size(), 256u * 256u);
    double mean = 0;
    int lo = 255, hi = 0;
    for (u8 v : hs) {
        mean += v;
        lo = std::min(lo, int(v));
        hi = std::max(hi, int(v));
    }
    mean /= double(hs.size());
    EXPECT_NEAR(mean, 128.0, 4.0);
    EXPECT_LT(lo, 60);
    EXPECT_GT(hi, 190);
    // It tiles: steps across the seams are no larger than steps inside.
    double inner = 0, seam = 0;
    // Each sum takes 512 differences between neighbours, inner across the middle and seam across
    // the wrap from 255 to 0. The extra 256 allows half a level per step on top of the factor 1.5.
    for (int i = 0; i < 256; i++) {
        inner += std::abs(int(hs[size_t(i) * 256 + 128]) - int(hs[size_t(i) * 256 + 127]));
        inner += std::abs(int(hs[128 * 256 + size_t(i)]) - int(hs[127 * 256 + size_t(i)]));
        seam += std::abs(int(hs[size_t(i) * 256]) - int(hs[size_t(i) * 256 + 255]));
        seam += std::abs(int(hs[size_t(i)]) - int(hs[255 * 256 + size_t(i)]));
    }
    EXPECT_LT(seam, inner * 1.5 + 256);
}

TEST(MetalSurface, UniformGreyStaysAsItIsAndOpaque) {
    for (int corrosion : {0, 25, 100}) {
        FilterUnderTest<MetalSurfaceFilter> t;
        t.host.params->SetInt(MetalSurfaceFilter::kCorrosion, corrosion);
        for (u32 grey : {0x00000000u, 0x7F808080u, 0xFFFFFFFFu, 0x12373737u}) {
            // 300 columns run past the texture's 256, so its repeat is covered too. A shift finds
            // the same grey, and v x (256 - m) + v x m divides back to v.
            const Picture in{300, 7, std::vector<u32>(300 * 7, grey)};
            for (u32 p : t.Run(in).px)
                ASSERT_EQ(p, grey | 0xFF000000u) << corrosion << " " << std::hex << grey;
        }
    }
}

TEST(MetalSurface, MatchesThePlainFormulaAndNeverDarkens) {
    u32 seed = 70;
    for (int corrosion : {0, 25, 100}) {
        FilterUnderTest<MetalSurfaceFilter> t;
        t.host.params->SetInt(MetalSurfaceFilter::kCorrosion, corrosion);
        std::vector<std::pair<int, int>> sizes = EdgeSizes();
        // 300 x 280 wraps the texture in both directions, 600 x 1 only across.
        sizes.push_back({300, 280});
        sizes.push_back({600, 1});
        for (auto [w, h] : sizes) {
            const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
            const Picture out = t.Run(in);
            const Picture want = PlainMetal(in, Metal(t).Heights(), corrosion);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    ASSERT_EQ(out.at(x, y), want.at(x, y)) << x << "," << y << " of " << w << "x" << h;
                    for (int b = 0; b < 3; b++) ASSERT_GE(Byte(out.at(x, y), b), Byte(in.at(x, y), b));
                }
        }
    }
}

TEST(MetalSurface, OnePixelHighPictureTakesEveryShiftFromItsOnlyRow) {
    FilterUnderTest<MetalSurfaceFilter> t;
    t.host.params->SetInt(MetalSurfaceFilter::kCorrosion, 100);
    // At corrosion 100 this size gives d = 10, so the shifts are real, yet each reflected row must
    // land on row 0.
    const Picture in = RandomPicture(3, 2000, 1);
    const Picture out = t.Run(in);
    const std::vector<u8>& hs = Metal(t).Heights();
    for (int x = 0; x < in.w; x++) {
        const u32 p = in.at(x, 0);
        const u32 m = hs[size_t(x % 256)];
        const u32 grey = (16 * Byte(p, 0) + 27 * Byte(p, 1) + 21 * Byte(p, 2)) >> 6;
        for (int b = 0; b < 3; b++)
            ASSERT_EQ(Byte(out.at(x, 0), b), std::max(Byte(p, b), (Byte(p, b) * (256 - m) + grey * m) >> 8));
        ASSERT_EQ(out.at(x, 0) >> 24, 255u);
    }
}

TEST(MetalSurface, RectangleRunEqualsTheFullRunThere) {
    FilterUnderTest<MetalSurfaceFilter> t;
    t.host.params->SetInt(MetalSurfaceFilter::kCorrosion, 60);
    const Picture in = RandomPicture(8, 420, 300);
    const Picture full = t.Run(in);
    // Columns 100 to 359 cross the texture's repeat at 256. The texture must be laid from the
    // picture's corner and not the rectangle's, or the heights would differ.
    const IntRect r(100, 37, 260, 201);
    EXPECT_EQ(Crop(t.Run(in, r), r).px, Crop(full, r).px);
}

TEST(MetalSurface, CancelledRunLeavesTheStripsNotReachedAsTheSource) {
    // Strips of 64 columns; the second question, at column 64, stops the run.
    const Picture in = RandomPicture(31, 150, 20, 0xFFFFFFFFu);
    auto srcImage = ToImage(in);
    const EffectFrame src{srcImage->Row(0), in.w, in.h, srcImage->stride};
    FilterUnderTest<MetalSurfaceFilter> t;
    t.host.params->SetInt(MetalSurfaceFilter::kCorrosion, 60);
    // The question at column 0 is answered no and the one at column 64 yes, so just the first
    // strip is drawn.
    t.host.cancelAfter = 1;
    KelImage outImage(u32(in.w), u32(in.h), PF_ARGB32);
    // A pixel that neither the effect nor the copy of the source wrote would keep this fill and
    // fail below.
    outImage.Fill(0x12345678u);
    EffectFrame out{outImage.Row(0), in.w, in.h, outImage.stride};
    Metal(t).RenderEffect(&src, &out, 1.0f, 2.0f);
    const Picture got = FromImage(outImage), want = PlainMetal(in, Metal(t).Heights(), 60);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++)
            ASSERT_EQ(got.at(x, y), x < 64 ? want.at(x, y) : in.at(x, y)) << x << "," << y;
}

} // namespace
