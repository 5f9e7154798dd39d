/*
 * Checks the "Acid" filter, which reflects colour values lying below a per-channel threshold to
 * above it and clears alpha, against a plain per-channel version.
 */
#include "gfxlib/filters/channel/acid.h"

#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"

namespace {

// Thresholds come in byte order: blue, green, red. Alpha is left at 0.
u32 Literal(u32 p, const int t[3]) {
    u32 out = 0;
    for (int c = 0; c < 3; c++) {
        int v = int(Byte(p, c));
        v = t[c] > v ? 2 * t[c] - v : v;
        if (v > 255) v = 255;
        out |= u32(v) << (8 * c);
    }
    return out;
}

TEST(Acid, Record) {
    const FilterDescription d(FilterAcid::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x1031);
    EXPECT_STREQ(d.name.Text(), "Acid");
}

TEST(Acid, DefaultsFoldBelow89_114_89) {
    FilterUnderTest<FilterAcid> t;
    // Red 50 becomes 2 * 89 - 50 = 128 and blue 0 becomes 178; green 200 is above 114 and stays.
    EXPECT_EQ(RunPixel(t, Argb(255, 50, 200, 0)), Argb(0, 128, 200, 178));
    EXPECT_EQ(RunPixel(t, Argb(255, 89, 113, 88)), Argb(0, 89, 115, 90));
}

TEST(Acid, FullThresholdLimitsTo255) {
    FilterUnderTest<FilterAcid> t;
    t.host.params->SetInt("Red", 100);
    // The threshold is 255, so 0 folds to 510 and is limited. The shift keeps alpha in the
    // comparison, which must be 0.
    EXPECT_EQ(RunPixel(t, Argb(255, 0, 0, 0)) >> 16, 255u);
    EXPECT_EQ(RunPixel(t, Argb(255, 255, 0, 0)) >> 16, 255u);
}

TEST(Acid, EveryPixelAsTheLiteralFold) {
    FilterUnderTest<FilterAcid> t;
    const int settings[][3] = {{35, 45, 35}, {0, 100, 50}, {75, 10, 35}, {100, 0, 1}};
    for (const auto& s : settings) {
        t.host.params->SetInt("Red", s[0]);
        t.host.params->SetInt("Green", s[1]);
        t.host.params->SetInt("Blue", s[2]);
        // Blue, green, red thresholds, percent of 255.
        const int th[3] = {s[2] * 255 / 100, s[1] * 255 / 100, s[0] * 255 / 100};
        ExpectPointwise(t, [&th](u32 p) { return Literal(p, th); });
    }
}

} // namespace
