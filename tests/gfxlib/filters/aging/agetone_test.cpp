/*
 * Holds the fast tone-pass code to the plain formulas in agereference. The per-pixel shading step
 * is compared first, over all its amounts and channel levels, and then whole rows are compared
 * pixel by pixel. Both sides must walk the same grain table from the same start index, so each row
 * case derives that index as the reference does.
 */
#include "gfxlib/filters/aging/agetone.h"

#include "../filterrun.h"
#include "agereference.h"

#include <gtest/gtest.h>

namespace {

TEST(AgeTone, ShadeMatchesTheChannelFormulaForEveryLevelAndAmount) {
    for (int n = -256; n <= 256; n++)
        for (u32 c = 0; c < 256; c++) {
            // The three colours get different values, yet each runs through all 256 levels as c
            // does. Alpha 0x5A must not reach the result, which has alpha 255 or 0 depending on
            // the sign of n.
            const u32 p = 0x5A000000u | c << 16 | (c ^ 0x55u) << 8 | (255 - c);
            ASSERT_EQ(AgeShade(p, n), agereference::Shade(p, n)) << "n " << n << " c " << c;
        }
    EXPECT_EQ(AgeShade(0x00123456u, 0), 0xFF123456u);
    EXPECT_EQ(AgeShade(0xFF808080u, 256), 0xFFFFFFFFu);
    EXPECT_EQ(AgeShade(0xFF808080u, -256), 0x00000000u);
}

TEST(AgeTone, RowMatchesThePlainPixelFormulaAtAnyOffsetAndLength) {
    struct Case {
        int cast, desaturate, noise, lightVariance;
    };
    const Case cases[] = {{0, 0, 0, 0},       {256, 0, 0, 0},     {230, 75, 40, 0},
                          {128, 150, 100, 0}, {77, 10, 100, 200}, {256, 150, 100, -300}};
    u32 seed = 3;
    for (const Case& c : cases) {
        const std::vector<int> grain = agereference::Grain(c.noise);
        std::vector<i32> table(grain.begin(), grain.end());
        const AgeTone tone(25, u32(150 - c.desaturate), u32(c.cast), c.lightVariance);
        // The light variance shifts every grain value; the reference takes it through its table.
        std::vector<int> shifted = grain;
        // The sum is clamped to -256 .. 256 in TonePixel, so a variance of -300 with grain 20
        // gives -280 and shades as -256, fully black.
        for (int& g : shifted) g += c.lightVariance;
        for (int n : {1, 2, 7, 16, 33, 100}) {
            const Picture in = RandomPicture(seed++, n, 1, 0xFFFFFFFFu);
            std::vector<u32> out(static_cast<size_t>(n));
            const int x0 = int(seed % 50), y = int(seed * 7 % 1000);
            const u32 step = u32((3 * y) % 13 + 1);
            // Index of the first pixel; each further pixel adds step, as x does in TonePixel. For
            // y = 5 the step is 15 % 13 + 1 = 3. Wrapping at 32 bits does no harm, because 8192
            // divides 2^32.
            const u32 k = 877u * u32(y) + step * u32(x0) + 2060322737u;
            AgeToneRow(in.px.data(), out.data(), n, tone, table.data(), k, step);
            for (int i = 0; i < n; i++) {
                ASSERT_EQ(out[size_t(i)], agereference::TonePixel(in.px[size_t(i)], x0 + i, y, c.cast,
                                                                  c.desaturate, shifted, 2060322737u))
                    << "cast " << c.cast << " at " << i << " of " << n;
            }
        }
    }
}

} // namespace
