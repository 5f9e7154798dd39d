/*
 * Holds CircleOutline to KelImage::DrawCircle pixel for pixel. Each test prepares two equal
 * images, draws the same circle on one through the image and on the other through CircleOutline,
 * and compares them through Pixels. The direct calls pass 0x410 as their last argument, which
 * CircleOutline::Draw has to match without being given it.
 */
#include "gfxlib/filters/common/circleoutline.h"

#include "imagepixels.h"

#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

void RandomFill(KelImage& img, std::mt19937& rng) {
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++) img.SetPixelARGB(i32(x), i32(y), u32(rng()));
}

// Many overlapping circles on one canvas, so that a wrong pixel also spoils the blends after it.
TEST(CircleOutline, DrawsWhatTheImageDrawsForRandomCircles) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 9}, std::pair{37, 23}, std::pair{64, 64}}) {
        KelImage want(u32(w), u32(h), PF_ARGB32), got(u32(w), u32(h), PF_ARGB32);
        RandomFill(want, rng);
        // Both canvases must start out equal, because translucent circles blend with what lies
        // beneath them.
        for (u32 y = 0; y < want.height; y++)
            for (u32 x = 0; x < want.width; x++)
                got.SetPixelARGB(i32(x), i32(y), want.GetPixelARGB(i32(x), i32(y)));
        // One object draws all 400 circles of a canvas, so whatever it keeps from one radius is
        // still there when the next, different one comes.
        CircleOutline rings;
        for (int i = 0; i < 400; i++) {
            // Centres from well outside to well inside, radii from none to several times the canvas.
            const float cx = unit(rng) * float(w + 40) - 20, cy = unit(rng) * float(h + 40) - 20;
            // Every seventh radius is below 1. The product of two random numbers leans the others
            // towards small circles, with 120 as the upper bound.
            const float r = i % 7 == 0 ? unit(rng) : unit(rng) * unit(rng) * 120.0f;
            u32 argb = u32(rng());
            if (i % 5 == 0) argb |= 0xFF000000u;
            // Comes after the opaque case, so circles 0, 55, 110 and so on, which match both
            // conditions, end up with alpha 0.
            if (i % 11 == 0) argb &= 0xFFFFFFu;
            want.DrawCircle(cx, cy, r, argb, 0x410);
            rings.Draw(got, cx, cy, r, argb);
            ASSERT_EQ(Pixels(got), Pixels(want))
                << w << "x" << h << " circle " << i << " at " << cx << "," << cy << " radius " << r;
        }
    }
}

TEST(CircleOutline, EdgeRadiiAndHugeCircles) {
    // Zero, negative, not a number, past the vertex table and past anything drawable.
    const float radii[] = {0.0f, -3.5f, std::nanf(""), 0.1f, 1000.0f, 3e9f, 1e30f};
    for (float r : radii) {
        KelImage want(40, 30, PF_ARGB32), got(40, 30, PF_ARGB32);
        want.Fill(0xFF102030u);
        got.Fill(0xFF102030u);
        CircleOutline rings;
        want.DrawCircle(20.3f, 14.8f, r, 0xC0F0E0D0u, 0x410);
        // The colour is translucent, so a pixel blended twice differs from one blended once.
        rings.Draw(got, 20.3f, 14.8f, r, 0xC0F0E0D0u);
        EXPECT_EQ(Pixels(got), Pixels(want)) << "radius " << r;
    }
}

TEST(CircleOutline, OtherFormatsGoThroughTheImage) {
    KelImage want(20, 20, PF_RGB24), got(20, 20, PF_RGB24);
    want.Fill(0xFF000000u);
    got.Fill(0xFF000000u);
    CircleOutline rings;
    want.DrawCircle(9.5f, 10.2f, 6.3f, 0xFFFFFFFFu, 0x410);
    rings.Draw(got, 9.5f, 10.2f, 6.3f, 0xFFFFFFFFu);
    EXPECT_EQ(Pixels(got), Pixels(want));
    // Two blank images would also be equal. A radius of 6.3 has a circumference of about 40
    // pixels, so more than 30 coloured ones show that a ring was drawn.
    int drawn = 0;
    for (u32 p : Pixels(got)) drawn += (p & 0xFFFFFF) != 0;
    EXPECT_GT(drawn, 30);
}

} // namespace
