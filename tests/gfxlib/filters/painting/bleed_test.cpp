/*
 * Checks a filter that smears neighbouring colours into each other, steered by the red channel of
 * a tiled texture. LiteralBleed applies the steps in place, so each mix feeds the pixels visited
 * after it, and the loop order must match the filter's for the results to be equal. Other tests
 * cover pictures too small to change and the extreme bias.
 */
#include "gfxlib/filters/painting/bleed.h"

#include "../texture/texturehelpers.h"
#include "gfxlib/filters/common/pixelmath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// The steps as described, with the picture and texture indexed by (x, y).
void LiteralBleed(Picture& I, const Picture& T, int steps, float bias, int b) {
    auto red = [&](int x, int y) { return int((T.at(x, y) >> 16) & 255); };
    for (int s = 0; s < steps; s++)
        for (int y = 1; y < I.h - 1; y++)
            for (int x = 1; x < I.w - 1; x++) {
                int g = red(x - 1, y) - red(x + 1, y);
                // t is the share of the first colour and falls as the texture gets steeper: g = 64
                // with bias 0.3 gives 1 - (0.25 + 0.3) = 0.45.
                float t = 1 - (std::abs(g) / 256.0f + bias);
                u32 mix = MixRgb(I.at(x, y), I.at(x + 1, y), t);
                // A falling or level texture stores the mix ahead, where the next x reads it. A
                // rising one stores it behind when b is 1, or on the pixel itself when b is 0.
                if (g >= 0)
                    I.at(x + 1, y) = mix;
                else
                    I.at(x - b, y) = mix;
                g = red(x, y - 1) - red(x + 1, y + 1);
                t = 1 - (std::abs(g) / 256.0f + bias);
                mix = MixRgb(I.at(x, y - 1), I.at(x, y + 1), t);
                if (g >= 0)
                    I.at(x, y + 1) = mix;
                else
                    I.at(x, y - b) = mix;
            }
}

TEST(Bleed, MatchesTheStepsAsDescribed) {
    FilterUnderTest<Tal_Bleed> t;
    struct Case {
        int texture, steps, bias, bleeding, w, h;
    };
    const Case cases[] = {{2, 3, 30, 1, 37, 29},
                          {4, 4, 3, 0, 40, 21},
                          {7, 10, 75, 0, 16, 16},
                          {0, 1, 0, 1, 3, 3},
                          {8, 32, 100, 1, 9, 5}};
    // One filter object serves all cases, so every parameter is set again each time.
    for (const Case& c : cases) {
        t.host.params->SetInt(Tal_Bleed::kTexture, c.texture);
        t.host.params->SetInt(Tal_Bleed::kSteps, c.steps);
        t.host.params->SetInt(Tal_Bleed::kBias, c.bias);
        t.host.params->SetInt(Tal_Bleed::kBleeding, c.bleeding);
        const Picture in = RandomPicture(u32(c.w + 7 * c.h), c.w, c.h, 0xFFFFFFFFu);
        Picture want = in;
        // The texture is tiled to the picture's size, so both share the same coordinates. Bias is
        // a percentage: 30 becomes 0.3.
        LiteralBleed(want, TiledTexture(t.host, c.texture, c.w, c.h), c.steps, float(c.bias / 100.0),
                     c.bleeding);
        EXPECT_EQ(t.Run(in).px, want.px) << c.w << "x" << c.h;
    }
}

TEST(Bleed, PicturesUnderThreePixelsStayAsTheyAre) {
    FilterUnderTest<Tal_Bleed> t;
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{2, 40}, std::pair{40, 2}, std::pair{1, 9}}) {
        const Picture in = RandomPicture(u32(w * 100 + h), w, h, 0xFFFFFFFFu);
        EXPECT_EQ(t.Run(in).px, in.px) << w << "x" << h;
    }
}

TEST(Bleed, FullBiasLetsTheSecondColourWin) {
    // t <= 0 everywhere: each stored mix is the second pixel's colour with alpha 0. One row of
    // interior pixels and the "Strong" bleeding: every interior pixel ends up as a copy of a
    // colour that was already in the picture.
    FilterUnderTest<Tal_Bleed> t;
    t.host.params->SetInt(Tal_Bleed::kBias, 100);
    t.host.params->SetInt(Tal_Bleed::kSteps, 1);
    t.host.params->SetInt(Tal_Bleed::kBleeding, 0);
    const Picture in = RandomPicture(12, 20, 3, 0xFF000000u);
    const Picture out = t.Run(in);
    std::set<u32> colours;
    for (u32 p : in.px) colours.insert(p & 0xFFFFFFu);
    for (u32 p : out.px) {
        // A stored mix has alpha 0 here, so a pixel that still has alpha was not written and must
        // be fully opaque.
        if (p >> 24) {
            EXPECT_EQ(p >> 24, 0xFFu);
        }
        EXPECT_EQ(colours.count(p & 0xFFFFFFu), 1u);
    }
    // Full bias on a level texture gives t = 0: the second colour comes through whole, without its
    // alpha.
    EXPECT_EQ(MixRgb(0xFF123456u, 0xFFABCDEFu, 1.0f - (0.0f + 1.0f)), 0xABCDEFu);
}

} // namespace
