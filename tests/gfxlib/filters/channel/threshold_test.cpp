/*
 * Checks the threshold filter against its rule written out for one pixel: the sum of the three
 * colour bytes is compared with three times the threshold, and inside the softening band Low and
 * High are mixed. Literal holds that rule, two tests pin single pixels for the hard and the soft
 * case, and the last one sends pictures through filter and rule under several settings.
 */
#include "gfxlib/filters/channel/threshold.h"

#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"

namespace {

// Channel by channel, with a signed difference, as the rule is stated.
u32 Literal(u32 p, int t, u32 lo, u32 hi, int s) {
    // With s = 0 one of the two returns below is taken for any d, so k is then unused and the test
    // only avoids dividing by zero. With s = 128, k is 65536 and f runs from 0 at d = -128 to 255
    // at d = 127.
    const int k = s > 0 ? 8388608 / s : 0;
    const int d = int(Byte(p, 0) + Byte(p, 1) + Byte(p, 2)) - 3 * t;
    if (d >= s) return hi;
    if (d < -s) return lo;
    const u32 f = u32(((s + d) * k) >> 16);
    u32 out = 0;
    for (int c = 0; c < 4; c++) out |= ((Byte(lo, c) * (256 - f) + Byte(hi, c) * f) >> 8) << (8 * c);
    return out;
}

TEST(Threshold, Record) {
    const FilterDescription d(FilterThreshold::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x1033);
    FilterParams p(d.params.Text());
    EXPECT_EQ(u32(p.GetIntByName("High", 0)), 0xFFFFFFu);
    EXPECT_EQ(p.GetIntByName("Low", 0), 0);
}

TEST(Threshold, HardAtSofteningZero) {
    FilterUnderTest<FilterThreshold> t;
    // 384 = 3 x 128 is High, one less is Low; the colours as stored.
    EXPECT_EQ(RunPixel(t, Argb(255, 128, 128, 128)), 0xFFFFFFu);
    EXPECT_EQ(RunPixel(t, Argb(255, 128, 128, 127)), 0u);
}

TEST(Threshold, FullSofteningGivesTheMiddleAtTheThreshold) {
    FilterUnderTest<FilterThreshold> t;
    t.host.params->SetInt("Soften", 100);
    t.host.params->SetInt("Low", i32(0xFF000000u));
    t.host.params->SetInt("High", i32(0xFFFFFFFFu));
    // d = 0: f = 128 * 65536 >> 16 = 128.
    EXPECT_EQ(RunPixel(t, Argb(0, 100, 128, 156)), 0xFF7F7F7Fu);
}

TEST(Threshold, EveryPixelAsTheLiteralRule) {
    FilterUnderTest<FilterThreshold> t;
    struct Case {
        int t;
        u32 lo, hi;
        int soften;
    };
    const Case cases[] = {{128, 0, 0xFFFFFF, 0},
                          {128, 0xFF102030u, 0x80F0E0D0u, 100},
                          {0, 0x11223344u, 0x55667788u, 37},
                          {255, 0xFFFFFFFFu, 0, 5},
                          {60, 0xFF000000u, 0xFFFFFFFFu, 1}};
    for (const Case& c : cases) {
        t.host.params->SetInt("Threshold", c.t);
        t.host.params->SetInt("Low", i32(c.lo));
        t.host.params->SetInt("High", i32(c.hi));
        t.host.params->SetInt("Soften", c.soften);
        // 100 percent becomes 128, 37 becomes 47 and 1 becomes 1, where the band is just d = -1 (f
        // = 0) and d = 0 (f = 128).
        const int s = c.soften * 128 / 100;
        ExpectPointwise(t, [&](u32 p) { return Literal(p, c.t, c.lo, c.hi, s); });
    }
}

} // namespace
