/*
 * Checks the screening filter against its formula, using the filter's own 64 x 8 pattern. A
 * pixel's channel sum S selects a pattern column and its y modulo 8 the row; S divided by a value
 * grown from that pattern pixel is then compared with 1, or with a band around 1 when smoothness
 * is set. The tests go from the pattern itself to hard screening, the stripes on flat pictures,
 * and the mixed colours inside the band.
 */
#include "gfxlib/filters/texture/screening.h"

#include "../filterrun.h"
#include "gfxlib/accessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// R + G + B of the pattern's pixel (column, row).
int PatternSum(ImageAccessor* pattern, int column, int row) {
    // Adding the three colour bytes makes their order irrelevant.
    u8 q[16] = {};
    pattern->GetPixel(column, row, q);
    return q[0] + q[1] + q[2];
}

// The product copies v into the three colour bytes, so v must stay within 0 .. 255: 128 gives
// 0xFF808080.
u32 Grey(int v) {
    return 0xFF000000u | u32(v) * 0x010101u;
}

TEST(Screening, ThePatternIsTheBuiltInPictureNotThePlaceholder) {
    FilterUnderTest<Tal_Screening> t;
    ImageAccessor* pattern = static_cast<Tal_Screening&>(*t.filter).Pattern();
    ASSERT_NE(pattern, nullptr);
    ASSERT_EQ(pattern->GetWidth(), 64);
    ASSERT_EQ(pattern->GetHeight(), 8);
    // At the default darkness the share of light rows follows the brightness: none for black, all
    // for white, about half for mid-grey.
    auto lightRows = [&](int S) {
        // S is a channel sum from 0 to 765. The multiply and shift divide it by about 12, so 765
        // lands in column 63, the last one, and 384 in column 31.
        int n = 0;
        for (int row = 0; row < 8; row++)
            n += S / (PatternSum(pattern, (S * 87381) >> 20, row) * 1.75 + 1.0) > 1.0;
        return n;
    };
    EXPECT_EQ(lightRows(0), 0);
    EXPECT_EQ(lightRows(20), 0);
    EXPECT_GE(lightRows(384), 3);
    EXPECT_LE(lightRows(384), 5);
    EXPECT_EQ(lightRows(765), 8);
    EXPECT_LE(lightRows(200), lightRows(600));
}

TEST(Screening, HardScreenGivesOnlyTheTwoColoursAndFollowsTheColumnFormula) {
    FilterUnderTest<Tal_Screening> t;
    ImageAccessor* pattern = static_cast<Tal_Screening&>(*t.filter).Pattern();
    const u32 dark = 0xFF102030u, light = 0xFFE0D0C0u;
    t.host.params->SetInt("Dark", i32(dark));
    t.host.params->SetInt("Light", i32(light));
    // Without smoothness there is no band, so a pixel is either dark or light.
    t.host.params->SetInt("Smoothness", 0);
    for (int level : {0, 30, 50, 80, 100}) {
        t.host.params->SetInt("Darkness level", level);
        // Level 50 gives 1.75, the factor used in the pattern test. Level 0 gives 0, so v is S
        // itself and the pattern has no effect.
        const double d = level / 100.0 * 3.5;
        Picture in = RandomPicture(level + 1, 61, 19);
        // Two black pixels, one opaque and one with alpha 0, both have S = 0 and must come out
        // dark: alpha takes no part.
        in.at(0, 0) = 0xFF000000u;
        in.at(1, 0) = 0x00000000u;
        const Picture out = t.Run(in);
        for (int y = 0; y < in.h; y++)
            for (int x = 0; x < in.w; x++) {
                const u32 p = in.at(x, y);
                const int S = int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255);
                const int column = (S * 87381) >> 20;
                ASSERT_LE(column, 63);
                // The added 1 keeps the divisor at 1 or more where the pattern or the factor is 0.
                // A v of exactly 1 counts as dark.
                const double v = S / (PatternSum(pattern, column, y % 8) * d + 1.0);
                ASSERT_EQ(out.at(x, y), v <= 1.0 ? dark : light) << x << "," << y << " level " << level;
            }
        EXPECT_EQ(out.at(0, 0), dark);
        EXPECT_EQ(out.at(1, 0), dark);
    }
}

TEST(Screening, FlatPictureBecomesStripesOfPeriodEight) {
    FilterUnderTest<Tal_Screening> t;
    t.host.params->SetInt("Dark", i32(0xFF000000u));
    t.host.params->SetInt("Light", i32(0xFFFFFFFFu));
    const IntRect r(3, 5, 20, 37);
    for (int grey : {40, 128, 200}) {
        const Picture out = t.Run(Picture{30, 50, std::vector<u32>(30 * 50, Grey(grey))}, r);
        std::set<u32> rowColours;
        for (int y = r.y; y < r.y + r.h; y++)
            for (int x = r.x; x < r.x + r.w; x++) {
                // A flat picture uses a single pattern column, so nothing varies along a row.
                ASSERT_EQ(out.at(x, y), out.at(r.x, y));
                // Keeps the compared row inside the rectangle; below it the output holds the run
                // kit's mark.
                if (y + 8 < r.y + r.h) {
                    ASSERT_EQ(out.at(x, y), out.at(x, y + 8));
                }
                rowColours.insert(out.at(x, y));
            }
        // Mid-greys are lines, not a uniform colour.
        if (grey == 128) {
            EXPECT_GT(rowColours.size(), 1u);
        }
    }
}

TEST(Screening, SmoothnessMixesInsideTheBand) {
    FilterUnderTest<Tal_Screening> t;
    ImageAccessor* pattern = static_cast<Tal_Screening&>(*t.filter).Pattern();
    t.host.params->SetInt("Dark", i32(0xFF000000u));
    t.host.params->SetInt("Light", i32(0xFFFFFFFFu));
    t.host.params->SetInt("Smoothness", 60);
    const double smooth = 0.6, d = 1.75;
    // For smoothness 0.6 the band runs from 0.46 to about 1.72, and k stretches it over 256 steps.
    const double lo = 1.0 - 0.9 * smooth, hi = std::pow(1.0 / lo, 0.7), k = 256 / (hi - lo);
    // One column for each grey and one row for each pattern row, so 2048 combinations are covered.
    Picture in{256, 8, std::vector<u32>(256 * 8)};
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 256; x++) in.at(x, y) = Grey(x);
    const Picture out = t.Run(in);
    int mixed = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 256; x++) {
            const int S = 3 * x;
            const double v = S / (PatternSum(pattern, (S * 87381) >> 20, y) * d + 1.0);
            u32 want = v <= lo ? 0xFF000000u : 0xFFFFFFFFu;
            if (v > lo && v < hi) {
                // Halfway through the band f is 128, and the white share becomes 255 * 128 >> 8 =
                // 127.
                const u32 f = u32(std::trunc((v - lo) * k));
                want = 0xFF000000u | ((255 * f) >> 8) * 0x010101u;
                ++mixed;
            }
            ASSERT_EQ(out.at(x, y), want) << x << "," << y;
        }
    // Makes sure the band was really entered; otherwise the mixing branch could go untested.
    EXPECT_GT(mixed, 100);
}

} // namespace
