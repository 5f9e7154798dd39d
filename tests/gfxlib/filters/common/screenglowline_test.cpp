/*
 * Checks ScreenGlowLine, which screens a blurred line over its source with an opacity taken from
 * the brightness of each blurred pixel. The expected pixels come from BlendPixelOpacity, so the
 * opacity and the pairing of pixels are under test, not the blend itself. Random lines cover
 * several lengths and gains, also with the result written over the source.
 */
#include "gfxlib/filters/common/screenglowline.h"

#include "gfxlib/blend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(ScreenGlowLine, OpacityFollowsTheSquaredBrightnessOfTheBlur) {
    // Uniform 128: s = 64, opacity = 64 * 154 >> 6 = 154; the screen of 128 over 128 mixed in by 154.
    std::vector<u32> src(5, 0xFF808080u), dst(5);
    ScreenGlowLine(src.data(), src.data(), dst.data(), 5, 154);
    for (u32 p : dst) EXPECT_EQ(p & 0xFFFFFFu, 0xA6A6A6u);
    // A black blur never glows; a white one at a large gain is fully screened (opacity 255).
    const u32 black = 0xFF000000u, white = 0xFFFFFFFFu, base = 0xFF336699u;
    u32 out = 0;
    ScreenGlowLine(&base, &black, &out, 1, 1000);
    // Black gives s = 0 and opacity 0. White at gain 1000 gives 255 * 1000 >> 6 = 3984, which is
    // held at 255.
    EXPECT_EQ(out, BlendPixelOpacity(base, black, BLEND_SCREEN, 0));
    ScreenGlowLine(&base, &white, &out, 1, 1000);
    EXPECT_EQ(out, BlendPixelOpacity(base, white, BLEND_SCREEN, 255));
}

TEST(ScreenGlowLine, EveryPixelAsItsOwnOpacityAndBlend) {
    std::mt19937 rng(6);
    for (int n : {1, 3, 255, 256, 257, 700})
        for (int gain : {1, 64, 154, 512, 100000}) {
            std::vector<u32> src(static_cast<size_t>(n)), blur(static_cast<size_t>(n)),
                dst(static_cast<size_t>(n));
            for (u32& p : src) p = u32(rng());
            for (u32& p : blur) p = u32(rng());
            ScreenGlowLine(src.data(), blur.data(), dst.data(), n, gain);
            for (int i = 0; i < n; i++) {
                const u32 b = blur[size_t(i)];
                const int r = int((b >> 16) & 255), g = int((b >> 8) & 255), bl = int(b & 255);
                // Each square is divided and cut before the sum. For 22, 22 and 15 that gives (1 +
                // 1 + 0) / 3 = 0, where one division of the whole sum would give 1.
                const int s = (r * r / 255 + g * g / 255 + bl * bl / 255) / 3;
                // A gain of 64 makes the opacity equal to s. Even at gain 100000 the product is at
                // most 25500000 and fits an int.
                const u32 opacity = u32(std::min(255, (s * gain) >> 6));
                ASSERT_EQ(dst[size_t(i)], BlendPixelOpacity(src[size_t(i)], b, BLEND_SCREEN, opacity))
                    << n << " gain " << gain << " at " << i;
            }
            // In place over the source, which the header allows.
            std::vector<u32> inPlace = src;
            ScreenGlowLine(inPlace.data(), blur.data(), inPlace.data(), n, gain);
            ASSERT_EQ(inPlace, dst);
        }
}

} // namespace
