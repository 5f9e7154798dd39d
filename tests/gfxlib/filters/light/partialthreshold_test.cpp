/*
 * Checks a filter that compares each pixel's smallest colour channel with a threshold and either
 * keeps the pixel or replaces it whole, alpha included. The first test pins the boundary with the
 * default threshold and colour; the second checks the rule under other settings.
 */
#include "gfxlib/filters/light/partialthreshold.h"

#include "../pixelcases.h"

namespace {

TEST(PartialThreshold, SmallestChannelAtTheThresholdIsNotAbove) {
    struct Case {
        u32 pixel;
        bool replaceBright;
        u32 want;
    };
    const u32 kept = Argb(255, 200, 160, 151), atThreshold = Argb(255, 200, 160, 150);
    const Case cases[] = {
        {kept, false, kept},
        {atThreshold, false, 0x00000000u},
        {kept, true, 0x00000000u},
        {atThreshold, true, atThreshold},
        // The smallest channel decides, wherever it is.
        {Argb(9, 151, 255, 151), false, Argb(9, 151, 255, 151)},
        {Argb(9, 255, 150, 255), false, 0x00000000u},
    };
    for (const Case& c : cases) {
        FilterUnderTest<Tal_Threshold> t;
        t.host.params->SetInt(Tal_Threshold::kReplaceBright, c.replaceBright ? 1 : 0);
        EXPECT_EQ(RunPixel(t, c.pixel), c.want) << std::hex << c.pixel << " bright " << c.replaceBright;
    }
}

TEST(PartialThreshold, EveryPixelAsTheRule) {
    struct Case {
        int threshold;
        u32 colour;
        bool bright;
    };
    // Threshold 255 has nothing above it, so every pixel is replaced; at 0 with bright
    // replacement, only pixels with a zero channel are kept.
    for (const Case& c : {Case{150, 0x80625841u, false}, Case{0, 0xFF000000u, true},
                          Case{255, 0x12345678u, false}, Case{90, 0xFFB8D29Au, true}}) {
        FilterUnderTest<Tal_Threshold> t;
        t.host.params->SetInt(Tal_Threshold::kThreshold, c.threshold);
        t.host.params->SetInt(Tal_Threshold::kReplacementColor, i32(c.colour));
        t.host.params->SetInt(Tal_Threshold::kReplaceBright, c.bright ? 1 : 0);
        ExpectPointwise(t, [&](u32 p) {
            const u32 m = std::min({Byte(p, 0), Byte(p, 1), Byte(p, 2)});
            const bool above = int(m) > c.threshold;
            // Keeps the pixel when exactly one of the two flags is set: above without bright
            // replacement, or not above with it.
            return above != c.bright ? p : c.colour;
        });
    }
}

} // namespace
