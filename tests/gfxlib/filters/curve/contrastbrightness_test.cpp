/*
 * Checks the contrast and brightness filter through the 256-entry byte table it builds for its two
 * parameters. TableFor sets both, runs one pixel so that the table is current, and returns it; the
 * tests then compare entries with worked values, or whole pictures with a plain lookup of all four
 * bytes.
 */
#include "gfxlib/filters/curve/contrastbrightness.h"

#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"

namespace {

struct Setting {
    int contrast, brightness;
};

// The reference points into the filter held by t, so a later call with other settings can change
// what it shows. Tests that go on using a table keep a copy.
const std::vector<u8>& TableFor(FilterUnderTest<Mer_ContrastBrightness>& t, Setting s) {
    t.host.params->SetInt("Contrast", s.contrast);
    t.host.params->SetInt("Brightness", s.brightness);
    t.Run(Picture{1, 1, {0}});
    return static_cast<Mer_ContrastBrightness&>(*t.filter).Table();
}

TEST(ContrastBrightness, Record) {
    const FilterDescription d(Mer_ContrastBrightness::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x9510);
    EXPECT_STREQ(d.name.Text(), "Contrast & Brightness");
}

TEST(ContrastBrightness, TableValues) {
    FilterUnderTest<Mer_ContrastBrightness> t;
    // Values with a margin of at least a quarter from the rounding step.
    struct Case {
        Setting s;
        int in, out;
    };
    // At contrast 0, brightness -25 takes a quarter of 255 off: 100 - 63.75 + 0.5 = 36.75, cut to
    // 36. At contrast 100 the table is a step, which brightness 40 moves from 128 down to 77. At
    // contrast -100 the input no longer matters, and brightness 40 gives 0.7 * 255 + 0.5 = 179.
    const Case cases[] = {{{30, 0}, 50, 17},     {{30, 0}, 100, 88},   {{30, 0}, 128, 128},
                          {{30, 0}, 200, 231},   {{0, -25}, 100, 36},  {{0, -25}, 128, 64},
                          {{0, -25}, 255, 191},  {{100, 0}, 127, 0},   {{100, 0}, 128, 255},
                          {{100, 40}, 76, 0},    {{100, 40}, 77, 255}, {{-100, 0}, 0, 128},
                          {{-100, 0}, 255, 128}, {{-100, 40}, 3, 179}, {{-100, -100}, 200, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TableFor(t, c.s)[size_t(c.in)], c.out)
            << "contrast " << c.s.contrast << " brightness " << c.s.brightness << " entry " << c.in;
}

TEST(ContrastBrightness, ZeroIsTheIdentityAndNegativeFullContrastIsFlat) {
    FilterUnderTest<Mer_ContrastBrightness> t;
    const std::vector<u8> identity = TableFor(t, {0, 0});
    for (int i = 0; i < 256; i++) EXPECT_EQ(identity[size_t(i)], i);
    const std::vector<u8> flat = TableFor(t, {-100, 20});
    for (int i = 0; i < 256; i++) EXPECT_EQ(flat[size_t(i)], 153) << i; // 0.6 x 255 + 0.5
}

TEST(ContrastBrightness, AlphaGoesThroughTheTable) {
    FilterUnderTest<Mer_ContrastBrightness> t;
    const std::vector<u8> table = TableFor(t, {30, -25});
    ExpectPointwise(t, [&table](u32 p) {
        u32 out = 0;
        for (int c = 0; c < 4; c++) out |= u32(table[Byte(p, c)]) << (8 * c);
        return out;
    });
    // This call also leaves contrast 0 and brightness -25 set for the pixel below; 191 is 0xBF,
    // found in alpha as well as in the colours.
    EXPECT_EQ(TableFor(t, {0, -25})[255], 191);
    EXPECT_EQ(RunPixel(t, 0xFFFFFFFFu), 0xBFBFBFBFu);
}

} // namespace
