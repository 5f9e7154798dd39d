/*
 * Holds the texture filter to a plain rewrite of its passes. Random pictures go through the filter
 * and through LiteralTexturize over the same tiled texture, and the pixels must be equal bit for
 * bit. Further tests pin the cases where displacement or mixing drops out, and call
 * TextureReliefRow directly on a 3 x 3 picture whose single inner pixel can be worked out by hand.
 */
#include "gfxlib/filters/texture/applytexture.h"

#include "gfxlib/filters/common/pixelmath.h"
#include "gfxlib/filters/texture/texturerelief.h"
#include "texturehelpers.h"

#include <gtest/gtest.h>

namespace {

// The passes as described, one channel at a time, the pixel itself sampled like any other point.
void LiteralTexturize(Picture& a, const Picture& t, int depth, float strength, u32 spillW) {
    // The weights add up to 256, so mixing two equal channels returns the channel unchanged.
    const u32 keepW = 256 - spillW;
    auto red = [&](int x, int y) { return int((t.at(x, y) >> 16) & 255); };
    // Each pass works in place: a pixel written here is sampled by later pixels of the same pass,
    // so the scan order is part of the result.
    for (int p = 0; p < depth; p++)
        for (int y = 1; y < a.h - 1; y++)
            for (int x = 1; x < a.w - 1; x++) {
                const int gx = red(x + 1, y) - red(x - 1, y), gy = red(x, y - 1) - red(x + 1, y + 1);
                // The slope is scaled to -1 .. 1 and then to pixels: a full step of 255 at
                // strength 30 moves the sample 30 pixels.
                const float dx = gx / 255.0f * strength, dy = gy / 255.0f * strength;
                const u32 s1 = SampleBilinearRgb(a.px.data(), a.w, a.h, float(x), float(y));
                const u32 s2 = SampleBilinearRgb(a.px.data(), a.w, a.h, float(x) + dx, float(y) + dy);
                u32 out = 0;
                for (int s = 0; s < 24; s += 8)
                    out |= ((((s1 >> s) & 255) * keepW + ((s2 >> s) & 255) * spillW) >> 8) << s;
                // Out holds three channels, so alpha becomes 0 in the inner pixels.
                a.at(x, y) = out;
            }
}

TEST(Texturize, MatchesThePassesAsDescribed) {
    FilterUnderTest<Tal_ApplyTexture> t;
    struct Case {
        int texture, depth, spill, strength, w, h;
    };
    // The 3 x 3 case has one inner pixel; the 1 x 9 and 9 x 2 cases have none and must come back
    // unchanged.
    const Case cases[] = {{4, 2, 60, 30, 41, 23}, {0, 1, 100, 100, 17, 9}, {7, 3, 37, 71, 64, 33},
                          {8, 10, 5, 12, 3, 3},   {2, 2, 60, 30, 1, 9},    {2, 2, 60, 30, 9, 2}};
    for (const Case& c : cases) {
        t.host.params->SetInt(Tal_ApplyTexture::kTexture, c.texture);
        t.host.params->SetInt(Tal_ApplyTexture::kDepth, c.depth);
        t.host.params->SetInt(Tal_ApplyTexture::kSpill, c.spill);
        t.host.params->SetInt(Tal_ApplyTexture::kStrength, c.strength);
        const Picture in = RandomPicture(u32(c.w * c.h), c.w, c.h, 0xFFFFFFFFu);
        Picture want = in;
        LiteralTexturize(want, TiledTexture(t.host, c.texture, c.w, c.h), c.depth, float(c.strength),
                         u32(c.spill / 100.0 * 255));
        EXPECT_EQ(t.Run(in).px, want.px) << c.w << "x" << c.h << " texture " << c.texture;
    }
}

TEST(Texturize, NoStrengthOrNoSpillKeepsTheColoursAndTheBorder) {
    FilterUnderTest<Tal_ApplyTexture> t;
    const Picture in = RandomPicture(8, 30, 20, 0xFFFFFFFFu);
    const IntRect r(4, 3, 22, 15);
    // Strength 0 makes both samples the same point, and spill 0 gives the second sample no weight.
    // Either way the colour survives.
    for (const auto& [spill, strength] : {std::pair{60, 0}, std::pair{0, 30}}) {
        t.host.params->SetInt(Tal_ApplyTexture::kSpill, spill);
        t.host.params->SetInt(Tal_ApplyTexture::kStrength, strength);
        const Picture out = t.Run(in, r);
        for (int y = 0; y < in.h; y++)
            for (int x = 0; x < in.w; x++) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                const bool border = x == r.x || y == r.y || x == r.x + r.w - 1 || y == r.y + r.h - 1;
                // Three outcomes: the mark outside the rectangle, the untouched pixel with its
                // alpha on the rectangle's border, and the colour with alpha 0 further in.
                const u32 want = !inside ? 0x5A5A5A5Au : border ? in.at(x, y) : in.at(x, y) & 0xFFFFFFu;
                ASSERT_EQ(out.at(x, y), want) << x << "," << y;
            }
    }
}

TEST(Texturize, FullSpillTakesTheDisplacedColour) {
    // keepW 1, spillW 255: a pixel keeps 1/256 of itself.
    Picture a{3, 3, std::vector<u32>(9, 0)};
    a.at(1, 1) = 0xFFFFFFFFu;
    // A flat texture: no slope, s2 is the pixel too, so only the rounding of 255 * 256 / 256 shows.
    const std::vector<u32> flat(9, 0x808080u);
    TextureReliefRow(a.px.data(), flat.data(), 3, 3, 1, 100.0f, 255);
    EXPECT_EQ(a.at(1, 1), 0xFFFFFFu);
    // A slope to the right moves the sample off the bright pixel onto a black one.
    std::vector<u32> slope(9, 0);
    // Index 5 is column 2 of row 1, the right neighbour of the centre, so the slope is 255 and the
    // shift is 100 pixels.
    slope[5] = 0xFF0000u;
    a.at(1, 1) = 0xFFFFFFFFu;
    TextureReliefRow(a.px.data(), slope.data(), 3, 3, 1, 100.0f, 255);
    // The kept share is 255 * 1 >> 8, which rounds down to 0.
    EXPECT_EQ(a.at(1, 1), 0x000000u);
}

} // namespace
