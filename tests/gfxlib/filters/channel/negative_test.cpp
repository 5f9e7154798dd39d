/*
 * Tests two inverting filters: a stage that can flip any of the four bytes of a pixel, and the
 * "Negative" filter, whose settings cover just the three colours. Expected pixels come from an XOR
 * mask, since v ^ 0xFF equals 255 - v for a byte.
 */
#include "gfxlib/filters/channel/negative.h"

#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/channel/usernegative.h"

namespace {

TEST(Negative, RecordsOfTheFilterAndItsStage) {
    const FilterDescription user(FilterUserNegative::FilterDescriptionText);
    EXPECT_EQ(user.id, 0x1017);
    EXPECT_STREQ(user.name.Text(), "Negative");
    const FilterDescription stage(FilterNegative::FilterDescriptionText);
    EXPECT_EQ(stage.id, 0x1007);
    FilterParams p(stage.params.Text());
    EXPECT_EQ(p.GetCount(), 4);
}

TEST(Negative, StageInvertsTheChosenBytes) {
    FilterUnderTest<FilterNegative> t;
    const char* names[4] = {"Invert X", "Invert Y", "Invert Z", "Invert W"};
    // Bit i switches names[i] and byte i, counted from the lowest, so "Invert X" flips blue. For
    // bits = 5 the mask is 0x00FF00FF.
    for (u32 bits = 0; bits < 16; bits++) {
        u32 mask = 0;
        for (int i = 0; i < 4; i++) {
            t.host.params->SetBool(names[i], (bits >> i) & 1);
            if ((bits >> i) & 1) mask |= 0xFFu << (8 * i);
        }
        ExpectPointwise(t, [mask](u32 p) { return p ^ mask; });
    }
}

TEST(Negative, RegisteredFilterNeverInvertsAlpha) {
    FilterUnderTest<FilterUserNegative> t;
    // With the default settings all three colours are inverted: 0x10 becomes 0xEF while alpha
    // stays 0xFF.
    EXPECT_EQ(RunPixel(t, 0xFF102030u), 0xFFEFDFCFu);
    struct Case {
        bool red, green, blue;
        u32 mask;
    };
    const Case cases[] = {{false, false, false, 0},
                          {true, false, false, 0xFF0000u},
                          {false, true, false, 0xFF00u},
                          {false, false, true, 0xFFu},
                          {true, true, true, 0xFFFFFFu}};
    for (const Case& c : cases) {
        t.host.params->SetBool("Invert Red", c.red);
        t.host.params->SetBool("Invert Green", c.green);
        t.host.params->SetBool("Invert Blue", c.blue);
        ExpectPointwise(t, [&c](u32 p) { return p ^ c.mask; });
    }
}

} // namespace
