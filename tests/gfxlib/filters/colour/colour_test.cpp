/*
 * Compares the colour filters with formulas written out per pixel: a saturation curve in HSL, a
 * tint mixed in HSV, a blend of two colours by brightness, and a value cut into levels. Each test
 * sets parameters by name on the host, runs the filter, and checks either chosen pixels or whole
 * pictures through ExpectPointwise. The boost filter also exposes its table and a build counter,
 * which are read after a run because the run brings the table up to date.
 */
#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/colour/colorboost.h"
#include "gfxlib/filters/colour/colorize.h"
#include "gfxlib/filters/colour/duotone.h"
#include "gfxlib/filters/colour/userposterizelightness.h"
#include "gfxlib/filters/common/filtercheck.h"
#include "image/colormodels.h"

#include <cmath>

namespace {

TEST(ColourFilters, Records) {
    struct Case {
        const char* text;
        int id;
        const char* name;
    };
    const Case cases[] = {{FilterColorBoost::FilterDescriptionText, 0x1002, "Color boost"},
                          {FilterColorize::FilterDescriptionText, 0x1004, "Colorize"},
                          {FilterDuoTone::FilterDescriptionText, 0x1030, "Duotone"},
                          {FilterUserPosterizeLightness::FilterDescriptionText, 0x103f, "Cartoonify"},
                          {FilterPosterizeLightness::FilterDescriptionText, 0x1012, "Posterize Lightness"}};
    for (const Case& c : cases) {
        const FilterDescription d(c.text);
        EXPECT_EQ(d.id, c.id);
        EXPECT_STREQ(d.name.Text(), c.name);
    }
}

// The saturation curve evaluated for each pixel on its own.
u32 LiteralBoost(u32 p, int i) {
    const double f = i * 0.01;
    // Positive intensities scale the saturation up and bend the curve, negative ones only scale it
    // down. At 30 the factor is 2.05 and the exponent 0.91, at -100 the factor is 0 and the result
    // is grey.
    const double mult = i >= 0 ? 1 + 3.5 * f : 1 + f, expo = i >= 0 ? 1 - 0.3 * f : 1;
    const u32 h = ARGBToHSL(p);
    const double m = std::min(1.0, ((h >> 8) & 255) * mult / 255);
    // The extra 0.4 keeps the cast from landing one too low when the division falls just under a
    // whole number, so intensity 0 returns the same s. For s = 50 at intensity 30: 0.402 to the
    // power 0.91 is 0.436, times 255.4 is 111.
    const u32 s = u32(int(std::pow(m, expo) * 255.4));
    return HSLToARGB((h & 0xFFFF00FFu) | s << 8);
}

TEST(ColorBoost, TableValues) {
    FilterUnderTest<FilterColorBoost> t;
    auto& f = static_cast<FilterColorBoost&>(*t.filter);
    // The one-pixel run is there for its side effect, the table; its picture is not looked at. The
    // entries hold the saturation already shifted to bits 8 to 15, hence the >> 8 in the checks.
    t.Run(Picture{1, 1, {0}});
    EXPECT_EQ(f.Table()[50] >> 8, 111u);
    EXPECT_EQ(f.Table()[100] >> 8, 209u);
    for (int s = 128; s < 256; s++) EXPECT_EQ(f.Table()[s] >> 8, 255u) << s;
    t.host.params->SetInt("Intensity", 0);
    t.Run(Picture{1, 1, {0}});
    for (int s = 0; s < 256; s++) EXPECT_EQ(f.Table()[s], u32(s) << 8) << s;
    t.host.params->SetInt("Intensity", -100);
    t.Run(Picture{1, 1, {0}});
    for (int s = 0; s < 256; s++) EXPECT_EQ(f.Table()[s], 0u) << s;
    // Grey at the HSL lightness, alpha kept.
    EXPECT_EQ(RunPixel(t, Argb(255, 200, 100, 50)), Argb(255, 125, 125, 125));
}

TEST(ColorBoost, EveryPixelThroughTheCurveAndTheTableKept) {
    FilterUnderTest<FilterColorBoost> t;
    auto& f = static_cast<FilterColorBoost&>(*t.filter);
    for (int i : {30, -100, -50, 0, 75, 100}) {
        t.host.params->SetInt("Intensity", i);
        // Taken after the parameter is set and before the runs, so the difference counts the
        // builds of all the runs at this intensity. Neighbouring values in the list differ, which
        // makes a rebuild due each time.
        const int before = f.TableBuilds();
        ExpectPointwise(t, [i](u32 p) { return LiteralBoost(p, i); });
        EXPECT_EQ(f.TableBuilds(), before + 1) << "built once for intensity " << i;
    }
}

TEST(ColorBoostDeath, FailedCheckStopsWithItsCondition) {
    // In every build type: a Release build would drop an assert.
    EXPECT_DEATH(FilterCheck(false, "iBytesPerPixel == 4", "filter_color_boost"),
                 "Assertion failed: iBytesPerPixel == 4, file filter_color_boost");
    // EXPECT_DEATH runs its statement in a child process, so this call is the one made in the test
    // process itself: with a true condition it has to return.
    FilterCheck(true, "never reported", "here");
}

TEST(PhotoTone, IntensityZeroKeepsThePictureAndBlackTintsBlack) {
    FilterUnderTest<FilterColorize> t;
    t.host.params->SetInt("Intensity", 0);
    ExpectPointwise(t, [](u32 p) { return p; });
    t.host.params->SetInt("Intensity", 100);
    t.host.params->SetValueByName("Color", "#000000");
    ExpectPointwise(t, [](u32 p) { return p & 0xFF000000u; });
}

TEST(PhotoTone, EveryPixelAsTheMixOfTwoTints) {
    FilterUnderTest<FilterColorize> t;
    struct Case {
        int intensity, pureness;
        u32 colour;
    };
    const Case cases[] = {{80, 30, 0xF0C050}, {100, 65, 0xF9E4C8}, {95, 0, 0xBEEFE1}, {37, 100, 0x0087FF}};
    for (const Case& c : cases) {
        t.host.params->SetInt("Intensity", c.intensity);
        t.host.params->SetInt("Pureness", c.pureness);
        t.host.params->SetInt("Color", i32(c.colour));
        // Both weights reach their full scale at 100, 65536 and 256, so the other side of the mix
        // then drops out completely. 80 percent gives I = 52428, and 30 percent gives P = 76.
        const u32 I = u32(c.intensity * 65536 / 100), P = u32(c.pureness * 256 / 100);
        const u32 hc = ARGBToHSV(c.colour);
        const u32 Hc = (hc >> 16) & 255, Sc = (hc >> 8) & 255, Vc = hc & 255;
        // The square root makes dark tints darken less than in proportion: Vc = 64 gives 128, a
        // half instead of a quarter. Vc = 255 gives sqrt(65536) = 256, which leaves the pixel's
        // value unchanged after the >> 8.
        const u32 vc = Vc > 0 ? u32(std::sqrt(double(256 * Vc + Vc + 1))) : 0;
        const auto want = [&](u32 p) {
            const u32 h = ARGBToHSV(p);
            const u32 s = (h >> 8) & 255, v = ((h & 255) * vc) >> 8;
            // The first tint scales the colour's saturation by the pixel's own, and s + 1 lets s =
            // 255 reach Sc exactly. The second takes Sc as it is, so greys are tinted fully there;
            // Pureness mixes the two.
            const u32 a = HSVToARGB(Hc << 16 | (((s + 1) * Sc) >> 8) << 8 | v);
            const u32 b = HSVToARGB(Hc << 16 | Sc << 8 | v);
            u32 out = p & 0xFF000000u;
            for (int k = 0; k < 3; k++) {
                const u32 m = (Byte(a, k) * (256 - P) + Byte(b, k) * P) >> 8;
                out |= ((Byte(p, k) * (65536 - I) + m * I) >> 16) << (8 * k);
            }
            return out;
        };
        ExpectPointwise(t, want);
        // Greys, black and white have no hue; random pictures seldom hold them.
        Picture greys{256, 2, std::vector<u32>(512)};
        for (u32 v = 0; v < 256; v++) {
            greys.at(int(v), 0) = 0xFF000000u | v * 0x010101u;
            // The second row sweeps alpha through 0 to 255 over sixteen greys, 0 to 225 in steps
            // of 15, to show that alpha passes through unchanged.
            greys.at(int(v), 1) = (v << 24) | (v & 0x0F) * 0x0F0F0Fu;
        }
        const Picture out = t.Run(greys);
        for (size_t i = 0; i < greys.px.size(); i++)
            ASSERT_EQ(out.px[i], want(greys.px[i])) << std::hex << "input " << greys.px[i];
    }
}

TEST(Duotone, WhiteAndBlackAndTheGreyRamp) {
    FilterUnderTest<FilterDuoTone> t;
    // The input is opaque and the result has alpha 0: alpha comes from the two stored colours, not
    // from the pixel.
    EXPECT_EQ(RunPixel(t, 0xFFFFFFFFu), Argb(0, 254, 223, 79));
    EXPECT_EQ(RunPixel(t, 0xFF000000u), Argb(0, 112, 48, 16));
    t.host.params->SetInt("Dark", i32(0x80101F70u));
    t.host.params->SetInt("Light", i32(0xFFFFE050u));
    ExpectPointwise(t, [](u32 p) {
        // The weights add up to 64, so white gives g = 255 and not 256. Its green is then (31 +
        // 224 * 255) >> 8 = 223, one short of Light, while black gives g = 0 and exactly Dark.
        const u32 g = (21 * Byte(p, 2) + 27 * Byte(p, 1) + 16 * Byte(p, 0)) >> 6;
        u32 out = 0;
        for (int c = 0; c < 4; c++)
            out |= ((Byte(0x80101F70u, c) * (256 - g) + Byte(0xFFFFE050u, c) * g) >> 8) << (8 * c);
        return out;
    });
}

TEST(Cartoonify, LevelsOfTheValue) {
    FilterUnderTest<FilterUserPosterizeLightness> t;
    t.host.params->SetInt("Levels", 1);
    EXPECT_EQ(RunPixel(t, Argb(255, 100, 100, 100)), Argb(255, 128, 128, 128));
    EXPECT_EQ(RunPixel(t, Argb(255, 3, 3, 3)), Argb(255, 128, 128, 128));
    t.host.params->SetInt("Levels", 2);
    EXPECT_EQ(RunPixel(t, Argb(255, 100, 100, 100)), Argb(255, 12, 12, 12));
    EXPECT_EQ(RunPixel(t, Argb(255, 127, 127, 127)), Argb(255, 12, 12, 12));
    EXPECT_EQ(RunPixel(t, Argb(255, 128, 128, 128)), Argb(255, 243, 243, 243));
    EXPECT_EQ(RunPixel(t, Argb(255, 200, 200, 200)), Argb(255, 243, 243, 243));
    for (int levels : {1, 2, 6, 20}) {
        t.host.params->SetInt("Levels", levels);
        ExpectPointwise(t, [levels](u32 p) {
            const u32 h = ARGBToHSV(p);
            const int v = int(h & 255), q = (v * levels) >> 8;
            // The offset inside a level grows from 0.1 in the lowest to 0.9 in the highest; a
            // single level takes 0.5, which also avoids dividing by zero. With two levels, 127
            // falls in q = 0 and gives 0.1 * 128 = 12, and 128 falls in q = 1 and gives 1.9 * 128
            // = 243.
            const double f = levels < 2 ? 0.5 : q * 0.8 / (levels - 1) + 0.1;
            const int e = std::min(255, std::max(0, int((f + q) * 256 / levels)));
            return HSVToARGB((h & 0xFFFFFF00u) | u32(e));
        });
    }
}

} // namespace
