#include "gfxlib/filters/common/screenglowline.h"

#include "gfxlib/blend.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(out, BlendPixelOpacity(base, black, BLEND_SCREEN, 0));
    ScreenGlowLine(&base, &white, &out, 1, 1000);
    EXPECT_EQ(out, BlendPixelOpacity(base, white, BLEND_SCREEN, 255));
}

} // namespace
