/*
 * Checks DrawFadingLine, which draws a line whose colour and alpha run from one end to the other,
 * spread over two neighbouring pixels per step. Short hand-worked lines pin the step count and the
 * stored alpha. Random lines and a second pixel format are compared with LiteralFadingLine, the
 * slow reference, on images that begin equal.
 */
#include "gfxlib/filters/common/fadingline.h"

#include "fadingliteral.h"
#include "imagepixels.h"

#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

TEST(FadingLine, UnderOnePixelDrawsNothing) {
    KelImage img(8, 8, PF_ARGB32);
    img.Fill(0xFF000000u);
    // The step count is the longer distance cut to a whole number: int(0.4) = 0, so no pixel is
    // touched.
    DrawFadingLine(img, 0, 0, 0.4, 0.2, 0xFFFFFFFFu, 0xFFFFFFFFu);
    for (u32 p : Pixels(img)) EXPECT_EQ(p, 0xFF000000u);
}

TEST(FadingLine, FourAlongXPutsFourPairsAndFadesTheAlpha) {
    KelImage img(8, 4, PF_ARGB32);
    img.Fill(0);
    // From (0, 0.5): half of each step on row 0, half on row 1.
    DrawFadingLine(img, 0, 0.5, 4, 0.5, 0xFF40C0FFu, 0x00408000u);
    for (u32 y = 0; y < 4; y++)
        for (u32 x = 0; x < 8; x++) {
            const u32 p = img.GetPixelARGB(i32(x), i32(y));
            if (x < 4 && y < 2) {
                // Alpha 255, 191, 127, 63 halved, each stored over 0 with its own alpha.
                const u32 a = u32(255 - 64 * x) / 2;
                EXPECT_NE(p, 0u) << x << "," << y;
                // At x = 0 the halved alpha is 127, stored as (128 * 127) >> 8 = 63. At x = 3 it
                // is 31, stored as 3.
                EXPECT_EQ(p >> 24, ((a + 1) * a) >> 8) << x << "," << y;
            } else {
                // Includes column 4: the steps begin at the start point and the end point itself
                // is left out.
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
        }
}

TEST(FadingLine, MatchesThePixelByPixelDrawingOnRandomLines) {
    std::mt19937 rng(17);
    // The range reaches past the 37 x 29 image on all sides, so many lines are cut by an edge or
    // miss it.
    std::uniform_real_distribution<double> pos(-12.0, 52.0);
    KelImage fast(37, 29, PF_ARGB32), slow(37, 29, PF_ARGB32);
    for (u32 y = 0; y < fast.height; y++)
        for (u32 x = 0; x < fast.width; x++) fast.SetPixelARGB(i32(x), i32(y), u32(rng()));
    slow.CopyFrom(fast);
    for (int i = 0; i < 3000; i++) {
        const double x1 = pos(rng), y1 = pos(rng), x2 = pos(rng), y2 = pos(rng);
        const u32 c1 = u32(rng()), c2 = u32(rng());
        DrawFadingLine(fast, x1, y1, x2, y2, c1, c2);
        LiteralFadingLine(slow, x1, y1, x2, y2, c1, c2);
    }
    // The lines pile up in both images and are compared once at the end, so a failure does not
    // tell which line caused it.
    EXPECT_EQ(Pixels(fast), Pixels(slow));
}

TEST(FadingLine, OtherFormatsGoThroughDrawPixel) {
    KelImage fast(20, 20, PF_RGB32), slow(20, 20, PF_RGB32), untouched(20, 20, PF_RGB32);
    fast.Fill(0xFF204060u);
    slow.Fill(0xFF204060u);
    untouched.Fill(0xFF204060u);
    DrawFadingLine(fast, 1.5, 2.25, 17.0, 13.75, 0xFFFFFFFFu, 0x80FF0000u);
    LiteralFadingLine(slow, 1.5, 2.25, 17.0, 13.75, 0xFFFFFFFFu, 0x80FF0000u);
    EXPECT_EQ(Pixels(fast), Pixels(slow));
    // Without this check the test would also pass if neither routine drew anything.
    EXPECT_NE(Pixels(fast), Pixels(untouched));
}

} // namespace
