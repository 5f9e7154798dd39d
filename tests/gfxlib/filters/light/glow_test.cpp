/*
 * Checks a glow filter against a literal one that averages a window afresh for each pixel, down
 * the columns and then along the rows, and screens the result over the picture with an opacity
 * taken from its own brightness. Other tests pin the window size, a flat grey worked by hand, and
 * how soon a cancelled run stops asking.
 */
#include "gfxlib/filters/light/glow.h"

#include "../pixelcases.h"
#include "gfxlib/blend.h"

namespace {

// The mean of the clipped window of k around i along a line, per channel, summed afresh.
u32 WindowMean(const std::function<u32(int)>& at, int n, int i, int k) {
    const int half = k > 1 ? k / 2 : 0;
    u32 sum[4] = {}, count = 0;
    for (int j = i - half; j <= i + half; j++) {
        // Positions outside the line are left out of both sum and count, so windows at the ends
        // average fewer pixels instead of darkening.
        if (j < 0 || j >= n) continue;
        for (int c = 0; c < 4; c++) sum[c] += Byte(at(j), c);
        ++count;
    }
    u32 out = 0;
    for (int c = 0; c < 4; c++) out |= (sum[c] / count) << (8 * c);
    return out;
}

// The glow as written: columns blurred, then rows, then screened by the squared brightness.
Picture LiteralGlow(const Picture& in, int radius, int brightness) {
    const int w = in.w, h = in.h;
    int k = radius | 1;
    // The height is tested against the k already cut by the width. A side of 1 gives (1 - 2) | 1 =
    // -1, which WindowMean takes as the pixel alone.
    if (k >= w - 1) k = (w - 2) | 1;
    if (k >= h - 1) k = (h - 2) | 1;
    // The gain is at least 1, so even brightness 0 leaves an opacity of up to 255 >> 6 = 3.
    const int gain = 511 * brightness / 100 + 1;
    Picture columns = in, out = in;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++)
            columns.at(x, y) = WindowMean([&](int j) { return in.at(x, j); }, h, y, k);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const u32 b = WindowMean([&](int j) { return columns.at(j, y); }, w, x, k);
            const int s = (int(Byte(b, 2) * Byte(b, 2) / 255) + int(Byte(b, 1) * Byte(b, 1) / 255) +
                           int(Byte(b, 0) * Byte(b, 0) / 255)) /
                          3;
            out.at(x, y) =
                BlendPixelOpacity(in.at(x, y), b, BLEND_SCREEN, u32(std::min(255, (s * gain) >> 6)));
        }
    return out;
}

TEST(Haze, UniformGreyGlowsToOneHundredSixtySix) {
    FilterUnderTest<Tal_Glow> t;
    const Picture in{70, 50, std::vector<u32>(3500, 0xFF808080u)};
    // Blurring keeps a flat colour, so s = 128 x 128 / 255 = 64. With brightness 30 the gain is
    // 154 and the opacity 64 x 154 >> 6 = 154. Screening 128 with itself gives about 192, and 154
    // / 255 of that rise lands on 166, or A6.
    for (u32 p : t.Run(in).px) ASSERT_EQ(p, 0xFFA6A6A6u);
}

TEST(Haze, WindowStaysBelowTheSidesLessOne) {
    EXPECT_EQ(GlowWindow(30, 400, 300), 31);
    EXPECT_EQ(GlowWindow(30, 12, 300), 11); // (12 - 2) | 1
    EXPECT_EQ(GlowWindow(30, 12, 9), 7);    // then (9 - 2) | 1
    EXPECT_EQ(GlowWindow(3, 2, 2), 1);
    EXPECT_LE(GlowWindow(3, 1, 1), 1);
}

TEST(Haze, EveryPixelAsTheLiteralGlow) {
    u32 seed = 5;
    for (auto [radius, brightness] : {std::pair{30, 30}, {3, 100}, {8, 0}, {60, 77}})
        for (auto [w, h] : EdgeSizes()) {
            FilterUnderTest<Tal_Glow> t;
            t.host.params->SetInt(Tal_Glow::kRadius, radius);
            t.host.params->SetInt(Tal_Glow::kBrightness, brightness);
            const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
            ASSERT_EQ(t.Run(in).px, LiteralGlow(in, radius, brightness).px)
                << "radius " << radius << " brightness " << brightness << " " << w << "x" << h;
        }
    // Big enough for whole windows inside; a rectangle blurs only what it holds.
    FilterUnderTest<Tal_Glow> t;
    t.host.params->SetInt(Tal_Glow::kRadius, 9);
    const Picture in = RandomPicture(99, 90, 70);
    const IntRect r(13, 6, 61, 47);
    const Picture out = t.Run(in, r);
    // Cropping before the literal glow makes the rectangle's sides act as picture edges, for the
    // windows and for the limit on k.
    EXPECT_EQ(Crop(out, r).px, LiteralGlow(Crop(in, r), 9, 30).px);
}

TEST(Haze, CancelStopsInTheColumns) {
    FilterUnderTest<Tal_Glow> t;
    t.host.cancelAfter = 3;
    t.Run(RandomPicture(1, 300, 200));
    // The bound leaves little room past the cancel, so a run that goes on asking line after line
    // fails.
    EXPECT_LE(t.host.questions, 6);
}

} // namespace
