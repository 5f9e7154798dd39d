/*
 * Checks that "Invert" replaces each colour value v by 255 - v and keeps alpha as it was.
 */
#include "gfxlib/filters/channel/invert.h"

#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"

namespace {

TEST(Invert, ColoursInvertedAlphaKept) {
    FilterUnderTest<Soltera_Invert> t;
    EXPECT_EQ(RunPixel(t, 0xFF102030u), 0xFFEFDFCFu);
    // With alpha 0 the colours still turn to 255, so they are not scaled by alpha.
    EXPECT_EQ(RunPixel(t, 0x00000000u), 0x00FFFFFFu);
    ExpectPointwise(t, [](u32 p) {
        const u32 r = 255 - ((p >> 16) & 255), g = 255 - ((p >> 8) & 255), b = 255 - (p & 255);
        return (p & 0xFF000000u) | r << 16 | g << 8 | b;
    });
    const FilterDescription d(Soltera_Invert::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x9A40);
    EXPECT_STREQ(d.name.Text(), "Invert");
}

} // namespace
