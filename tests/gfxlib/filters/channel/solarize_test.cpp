/*
 * Checks the "Solarize" filter, which folds colour values above a threshold back below it and
 * clears alpha, against a plain per-channel version.
 */
#include "gfxlib/filters/channel/solarize.h"

#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"

namespace {

// The fold as written, channel by channel.
u32 Literal(u32 p, int t) {
    u32 out = 0;
    for (int c = 0; c < 3; c++) {
        int v = int(Byte(p, c));
        // A value equal to the threshold stays. With t = 77, 100 becomes 54, while 200 would give
        // -46 and is raised to 0.
        v = v > t ? 2 * t - v : v;
        if (v < 0) v = 0;
        out |= u32(v) << (8 * c);
    }
    return out;
}

TEST(Solarize, Record) {
    const FilterDescription d(FilterSolarize::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x1032);
    EXPECT_STREQ(d.name.Text(), "Solarize");
    FilterParams p(d.params.Text());
    EXPECT_EQ(p.GetIntByName("Threshold", 0), 128);
}

TEST(Solarize, FoldsChannelsAboveTheThresholdAndClearsAlpha) {
    FilterUnderTest<FilterSolarize> t;
    EXPECT_EQ(RunPixel(t, Argb(255, 200, 100, 128)), Argb(0, 56, 100, 128));
    t.host.params->SetInt("Threshold", 255);
    // No byte exceeds 255, so the colours pass unchanged, but alpha is still cleared.
    EXPECT_EQ(RunPixel(t, Argb(255, 255, 7, 200)), Argb(0, 255, 7, 200));
    t.host.params->SetInt("Threshold", 0);
    EXPECT_EQ(RunPixel(t, Argb(255, 1, 255, 0)), 0u);
}

TEST(Solarize, EveryPixelAsTheLiteralFold) {
    FilterUnderTest<FilterSolarize> t;
    for (int th : {0, 1, 77, 128, 254, 255}) {
        t.host.params->SetInt("Threshold", th);
        ExpectPointwise(t, [th](u32 p) { return Literal(p, th); });
    }
}

} // namespace
