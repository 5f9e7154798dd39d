/*
 * Checks the gamma filter, which maps all four bytes of a pixel through one 256-entry curve.
 * LiteralByte computes an entry directly from the power formula; fixed entries and whole pictures
 * are compared with expected values, and a build counter shows that the curve is kept between runs
 * until the parameter changes.
 */
#include "gfxlib/filters/curve/gamma.h"

#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"

#include <cmath>

namespace {

u32 LiteralByte(u32 v, double g) {
    // Adding 0.5 before the cast rounds to the nearest byte. For v = 64 and gamma 2: sqrt(0.251) *
    // 255 = 127.75, which becomes 128.
    const int e = int(std::pow(v / 255.0, 1.0 / g) * 255 + 0.5);
    return u32(e < 0 ? 0 : e > 255 ? 255 : e);
}

TEST(Gamma, Record) {
    const FilterDescription d(Mer_Gamma::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x9500);
    EXPECT_STREQ(d.name.Text(), "Gamma");
}

TEST(Gamma, TableValues) {
    FilterUnderTest<Mer_Gamma> t;
    auto& f = static_cast<Mer_Gamma&>(*t.filter);
    struct Case {
        double gamma;
        int in, out;
    };
    const Case cases[] = {{1, 0, 0},       {1, 77, 77},     {1, 255, 255}, {2, 64, 128},
                          {0.25, 128, 16}, {0.25, 192, 82}, {2, 0, 0},     {2, 255, 255}};
    for (const Case& c : cases) {
        t.host.params->SetDouble("Gamma", c.gamma);
        t.Run(Picture{1, 1, {0}});
        ASSERT_EQ(f.Table().size(), 256u);
        EXPECT_EQ(f.Table()[size_t(c.in)], c.out) << "gamma " << c.gamma << " entry " << c.in;
    }
    t.host.params->SetDouble("Gamma", 1);
    t.Run(Picture{1, 1, {0}});
    for (int i = 0; i < 256; i++) EXPECT_EQ(f.Table()[size_t(i)], i);
}

TEST(Gamma, EveryByteAlphaIncludedThroughTheCurve) {
    FilterUnderTest<Mer_Gamma> t;
    // The outer values bend the curve hard: at 50 the exponent is 0.02 and byte 1 already becomes
    // 228, at 0.05 it is 20 and 254 falls to 236.
    for (double g : {0.05, 0.25, 1.0, 2.2, 50.0}) {
        t.host.params->SetDouble("Gamma", g);
        ExpectPointwise(t, [g](u32 p) {
            u32 out = 0;
            for (int c = 0; c < 4; c++) out |= LiteralByte(Byte(p, c), g) << (8 * c);
            return out;
        });
    }
}

TEST(Gamma, KeepsTheCurveWhileTheValuesStay) {
    FilterUnderTest<Mer_Gamma> t;
    auto& f = static_cast<Mer_Gamma&>(*t.filter);
    const Picture in = RandomPicture(4, 9, 4);
    t.host.params->SetDouble("Gamma", 2);
    const Picture first = t.Run(in);
    // The count is 1 after the first run, so the curve is built during the run for the gamma set
    // just before, and not once more for a starting value.
    EXPECT_EQ(f.CurveBuilds(), 1);
    EXPECT_EQ(t.Run(in).px, first.px);
    EXPECT_EQ(f.CurveBuilds(), 1);
    t.host.params->SetDouble("Gamma", 3);
    // The changed picture shows that the new curve is really used; the counter alone would not
    // tell.
    EXPECT_NE(t.Run(in).px, first.px);
    EXPECT_EQ(f.CurveBuilds(), 2);
}

} // namespace
