/*
 * Checks the small per-pixel helpers: the mean of the colour bytes, their minimum, a weighted mix
 * and bilinear sampling. Fixed values pin truncation, ignored alpha and the treatment of weights
 * outside 0 to 1. Sampling is compared with LiteralSample on random positions in and around a
 * small picture.
 */
#include "gfxlib/filters/common/pixelmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(PixelMath, Luma3TruncatesTheSingleFloatMean) {
    struct Case {
        u32 p;
        int want;
    };
    const Case cases[] = {{0xFF000000u, 0}, {0x00FFFFFFu, 255}, {0xFF010101u, 1},
                          {0x00020100u, 1}, {0x00FF0000u, 85},  {0xAB0000FEu, 84}};
    // The mean is cut, not rounded: a lone 0xFE gives 254 / 3 = 84.67 and so 84, whatever the
    // alpha. White has to reach exactly 255 in spite of the float arithmetic.
    for (const Case& c : cases) EXPECT_EQ(Luma3(c.p), c.want) << std::hex << c.p;
}

TEST(PixelMath, MinChannelIgnoresAlpha) {
    EXPECT_EQ(MinChannel(0x00102030u), 0x10u);
    EXPECT_EQ(MinChannel(0xFF302010u), 0x10u);
    // Alpha 0x01 is the smallest byte here, yet green 0x05 is the answer.
    EXPECT_EQ(MinChannel(0x01FF05FFu), 0x05u);
}

TEST(PixelMath, MixRgbHoldsTheWeightAndDropsAlpha) {
    const u32 a = 0xFF204080u, b = 0xFF80C0F0u;
    EXPECT_EQ(MixRgb(a, b, 1.3f), 0x204080u);
    EXPECT_EQ(MixRgb(a, b, 1.0f), 0x204080u);
    EXPECT_EQ(MixRgb(a, b, -0.2f), 0x80C0F0u);
    EXPECT_EQ(MixRgb(a, b, 0.0f), 0x80C0F0u);
    // NaN fails ordered comparisons, so the way the clamp is written decides where it lands; it
    // has to count as weight 0, which gives the second colour.
    EXPECT_EQ(MixRgb(a, b, std::numeric_limits<float>::quiet_NaN()), 0x80C0F0u);
    // 0x20 * 0.5 + 0x80 * 0.5 = 0x50 and so on, truncated.
    EXPECT_EQ(MixRgb(a, b, 0.5f), 0x5080B8u);
    EXPECT_EQ(MixRgb(0x000001u, 0x000000u, 0.99f), 0u);
}

// The sample as the per-channel formula, one channel at a time.
u32 LiteralSample(const std::vector<u32>& px, int w, int h, float x, float y) {
    // fmax returns its other argument for NaN, so a NaN position becomes 0. With fmin applied
    // first it would become the far edge instead.
    x = std::fmin(std::fmax(x, 0.0f), float(w - 1));
    y = std::fmin(std::fmax(y, 0.0f), float(h - 1));
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    // On the last column or row the neighbour would lie outside the picture. Its weight is 0
    // there, but it is still read.
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const u32 fx = u32((x - float(x0)) * 255), fy = u32((y - float(y0)) * 255);
    u32 out = 0;
    for (int s = 0; s < 24; s += 8) {
        auto c = [&](int xx, int yy) { return (px[size_t(yy * w + xx)] >> s) & 255; };
        // Each row is mixed and cut to a byte before the two rows are mixed; a single division at
        // the end could give a different last bit. A fraction of 0 returns the pixel exactly, as c
        // * 256 >> 8 = c.
        const u32 top = (c(x0, y0) * (256 - fx) + c(x1, y0) * fx) >> 8;
        const u32 bottom = (c(x0, y1) * (256 - fx) + c(x1, y1) * fx) >> 8;
        out |= ((top * (256 - fy) + bottom * fy) >> 8) << s;
    }
    return out;
}

TEST(PixelMath, SampleBilinearRgbTakesEdgesOutsideAndPixelsAtIntegers) {
    const int w = 7, h = 5;
    std::mt19937 rng(4);
    std::vector<u32> px(size_t(w * h));
    for (u32& p : px) p = u32(rng());
    EXPECT_EQ(SampleBilinearRgb(px.data(), w, h, float(w + 40), -3.0f), px[size_t(w - 1)] & 0xFFFFFFu);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            EXPECT_EQ(SampleBilinearRgb(px.data(), w, h, float(x), float(y)),
                      px[size_t(y * w + x)] & 0xFFFFFFu);
    for (int i = 0; i < 5000; i++) {
        // The cast to int comes before the subtraction, since the unsigned remainder would wrap
        // below 200. x runs from -2.00 to 9.99 and y from -2.00 to 7.99.
        const float x = float(int(rng() % 1200) - 200) / 100.0f, y = float(int(rng() % 1000) - 200) / 100.0f;
        ASSERT_EQ(SampleBilinearRgb(px.data(), w, h, x, y), LiteralSample(px, w, h, x, y)) << x << "," << y;
    }
    // One pixel: every position is that pixel.
    const u32 one = 0xFF123456u;
    EXPECT_EQ(SampleBilinearRgb(&one, 1, 1, 0.7f, -9.0f), 0x123456u);
    EXPECT_EQ(SampleBilinearRgb(&one, 1, 1, std::numeric_limits<float>::quiet_NaN(), 0.5f), 0x123456u);
}

} // namespace
