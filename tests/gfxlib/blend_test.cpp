/*
 * These tests hold the channel, pixel and line blending functions to plain reference formulas.
 * RefChannel blends one channel, RefPixel applies it to the four bytes of a pixel, and RefMix then
 * weighs that result over the base, in the same order as the opacity and mask functions. Fixed
 * numbers pin some of the results independently of the reference. The line tests add odd lengths,
 * a guard word after the output, and output written over an input.
 */
#include "gfxlib/blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// The channel formulas written out plainly, one case per mode, with pow called every time: the
// reference every table and row loop must match bit for bit.
u32 RefChannel(int a, int b, int mode) {
    // Signed, because several formulas leave 0 to 255 before the final clamp: Subtract of 100 and
    // 200 gives -100, Add of 200 and 100 gives 300.
    int r;
    switch (mode) {
    case 0:
        r = b;
        break;
    case 1:
        r = a < b ? a : b;
        break;
    case 2:
        r = a > b ? a : b;
        break;
    case 3:
        r = a + b;
        break;
    case 4:
        r = a - b;
        break;
    case 5:
        r = a * b / 255;
        break;
    case 6:
        // The division truncates before the subtraction, so the order matters: for 100 and 200,
        // 155 * 55 / 255 is 33 and the result 222.
        r = 255 - (255 - a) * (255 - b) / 255;
        break;
    case 7:
        r = a + b - (2 * a * b) / 255;
        break;
    case 8:
        r = std::abs(a - b);
        break;
    case 9:
        // The result peaks where a + b is 255 and falls off on both sides: 100 and 200 give 255 -
        // 45 = 210, and 255 with 255 gives 0.
        r = 255 - std::abs(255 - a - b);
        break;
    case 10:
        // The test for b = 255 comes first and prevents a division by zero. Otherwise a above 255
        // - b saturates, and the rest divides: 100 and 100 give 25500 / 155 = 164.
        r = (b == 255 || a > 255 - b) ? 255 : a * 255 / (255 - b);
        break;
    case 11:
        // The test for b = 0 prevents a division by zero, and b below 255 - a would go negative,
        // so it yields 0. For 200 and 100, 55 * 255 / 100 is 140, which leaves 115.
        r = (b == 0 || b < 255 - a) ? 0 : 255 - (255 - a) * 255 / b;
        break;
    case 12:
        // The base a selects the half, while mode 15 uses the same two formulas with b selecting.
        // Hence 100 and 200 give 156 here but 189 there.
        r = a < 128 ? (2 * a * b) / 255 : 255 - (2 * (255 - a) * (255 - b)) / 255;
        break;
    case 13:
        // Each quotient is truncated by itself, so merging the two divisions could change results.
        // For 100 and 200 it is 196 - 61 = 135.
        r = a * (a + 2 * b) / 255 - (2 * b * a * a) / 65025;
        break;
    case 14:
        // The halves split at b = 128, which belongs to the second. There the first terms vanish
        // and 128 * a * 512 >> 16 leaves a unchanged.
        if (b <= 127)
            r = (256 * a * b + (128 - b) * (((b + 128) * a * a) >> 8)) >> 15;
        else
            r = (b - 128) + (((65536 - (256 - a) * (256 - a)) * (b - 128) + (256 - b) * a * 512) >> 16);
        break;
    case 15:
        r = b > 127 ? 255 - (2 * (255 - a) * (255 - b)) / 255 : (2 * a * b) / 255;
        break;
    case 16:
        // At b = 128 the exponent is 1; smaller b raises it and darkens, larger b lowers it and
        // brightens. Scaling by 255.4 leaves a margin above the whole number, so truncation at
        // exponent 1 returns a itself and not a - 1.
        r = int(std::pow(a / 255.0, std::exp((128 - b) * 0.02)) * 255.4);
        break;
    default:
        return 0;
    }
    return u32(std::clamp(r, 0, 255));
}

// Channel 0 is the lowest byte and channel 3 the highest, which holds alpha.
u32 Chan(u32 p, int i) {
    return (p >> (8 * i)) & 0xFF;
}

// Alpha goes through the same formula as the colours. RefChannel never exceeds 255, so the shifted
// bytes cannot overlap.
u32 RefPixel(u32 a, u32 b, int mode) {
    u32 out = 0;
    for (int i = 0; i < 4; ++i) out |= RefChannel(int(Chan(a, i)), int(Chan(b, i)), mode) << (8 * i);
    return out;
}

// Weight w of y over x, one channel at a time.
u32 RefMix(u32 x, u32 y, u32 w) {
    // The weight must be within 0 to 256. At 256 the result is exactly y, at 0 exactly x, and
    // since 255 * 256 >> 8 is 255 no channel spills into the next.
    u32 out = 0;
    for (int i = 0; i < 4; ++i) out |= ((Chan(x, i) * (256 - w) + Chan(y, i) * w) >> 8) << (8 * i);
    return out;
}

// The generator yields 32 bits per call, one whole pixel, and the seed fixes the sequence. Callers
// use different seeds for base and effect so the two differ.
std::vector<u32> RandomPixels(size_t n, u32 seed) {
    std::mt19937 rng(seed);
    std::vector<u32> v(n);
    for (u32& p : v) p = rng();
    return v;
}

// Modes beyond the table, negative included, to check that they blend to nothing.
const int kAllModes[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 1000};

TEST(BlendModes, NamesInModeOrder) {
    const char* expected[] = {"Normal",      "Darken",     "Lighten",   "Add",        "Subtract",
                              "Multiply",    "Screen",     "Exclusion", "Difference", "Negative",
                              "Color Dodge", "Color Burn", "Overlay",   "Soft Light", "Medium Light",
                              "Hard Light",  "Gamma"};
    // An assertion, because the loop below indexes the expected names up to this count.
    ASSERT_EQ(BlendModeCount, 17);
    for (int m = 0; m < BlendModeCount; ++m) EXPECT_STREQ(BlendModeNames[m], expected[m]) << m;
}

TEST(BlendModes, KnownChannelValues) {
    // These results are written as numbers, so a mistake shared by the reference and the tested
    // code would still show here. The last two rows check that modes outside the table give 0.
    struct Case {
        int mode;
        u32 a, b, expected;
    } cases[] = {
        {BLEND_NORMAL, 10, 200, 200},
        {BLEND_DARKEN, 100, 200, 100},
        {BLEND_DARKEN, 200, 100, 100},
        {BLEND_LIGHTEN, 100, 200, 200},
        {BLEND_LIGHTEN, 200, 100, 200},
        {BLEND_ADD, 200, 100, 255},
        {BLEND_ADD, 20, 30, 50},
        {BLEND_SUBTRACT, 100, 200, 0},
        {BLEND_SUBTRACT, 200, 100, 100},
        {BLEND_MULTIPLY, 255, 128, 128},
        {BLEND_MULTIPLY, 100, 200, 78},
        {BLEND_SCREEN, 0, 128, 128},
        {BLEND_SCREEN, 100, 200, 222},
        {BLEND_EXCLUSION, 100, 200, 144},
        {BLEND_DIFFERENCE, 100, 200, 100},
        {BLEND_NEGATIVE, 100, 200, 210},
        {BLEND_NEGATIVE, 255, 255, 0},
        {BLEND_COLOR_DODGE, 200, 100, 255},
        {BLEND_COLOR_DODGE, 100, 100, 164},
        {BLEND_COLOR_DODGE, 0, 255, 255},
        {BLEND_COLOR_BURN, 100, 100, 0},
        {BLEND_COLOR_BURN, 200, 100, 115},
        {BLEND_COLOR_BURN, 100, 200, 58},
        {BLEND_COLOR_BURN, 255, 0, 0},
        {BLEND_OVERLAY, 100, 200, 156},
        {BLEND_OVERLAY, 200, 100, 189},
        {BLEND_SOFT_LIGHT, 100, 200, 135},
        {BLEND_SOFT_LIGHT, 200, 100, 190},
        {BLEND_MEDIUM_LIGHT, 100, 200, 161},
        {BLEND_MEDIUM_LIGHT, 200, 100, 186},
        {BLEND_MEDIUM_LIGHT, 0, 255, 127},
        {BLEND_MEDIUM_LIGHT, 255, 0, 127},
        {BLEND_HARD_LIGHT, 100, 200, 189},
        {BLEND_HARD_LIGHT, 200, 100, 156},
        {BLEND_GAMMA, 255, 128, 255},
        {BLEND_GAMMA, 0, 128, 0},
        {BLEND_GAMMA, 128, 0, 0},
        {BLEND_GAMMA, 128, 255, 241},
        {BLEND_GAMMA, 100, 200, 204},
        {BLEND_GAMMA, 200, 100, 166},
        {BLEND_GAMMA, 0, 255, 0},
        {BLEND_GAMMA, 255, 0, 255},
        {17, 200, 100, 0},
        {-1, 200, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendChannel(c.a, c.b, c.mode), c.expected)
            << "mode " << c.mode << " a " << c.a << " b " << c.b;
}

TEST(BlendModes, MediumLightWithMidBlendKeepsBase) {
    for (u32 a = 0; a < 256; ++a) EXPECT_EQ(BlendChannel(a, 128, BLEND_MEDIUM_LIGHT), a);
}

// Every pair of every mode: the tables of the slow modes (Gamma's pow, the two dodges' divisions)
// must hold exactly what the formula gives.
TEST(BlendModes, EveryChannelPairMatchesFormula) {
    for (int mode : kAllModes)
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                ASSERT_EQ(BlendChannel(u32(a), u32(b), mode), RefChannel(a, b, mode))
                    << "mode " << mode << " a " << a << " b " << b;
}

TEST(BlendModes, PixelBlendsAllFourChannelsAlphaIncluded) {
    EXPECT_EQ(BlendPixel(0xFFFFFFFF, 0xFF808080, BLEND_MULTIPLY), 0xFF808080u);
    // Alpha is multiplied too: 128 * 255 / 255 stays 128.
    EXPECT_EQ(BlendPixel(0x80FF0000, 0xFF800000, BLEND_MULTIPLY) >> 24, 128u);
    EXPECT_EQ(BlendPixel(0x12345678, 0x9ABCDEF0, 17), 0u);
    const std::vector<u32> a = RandomPixels(2000, 1), b = RandomPixels(2000, 2);
    for (int mode : kAllModes)
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(BlendPixel(a[i], b[i], mode), RefPixel(a[i], b[i], mode));
}

TEST(BlendModes, PairMixEqualsChannelMix) {
    const std::vector<u32> x = RandomPixels(300, 3), y = RandomPixels(300, 4);
    // The upper bound is included: 256 is a valid weight and the one that needs the widest
    // products, 255 * 256 per channel. Code mixing several channels in one word must keep these
    // apart.
    for (u32 w = 0; w <= 256; ++w)
        for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(MixPixel(x[i], y[i], w), RefMix(x[i], y[i], w)) << w;
    EXPECT_EQ(MixPixel(0x00000000, 0xFFFFFFFF, 256), 0xFFFFFFFFu);
}

TEST(BlendModes, OpacityMixesTheBlendOverTheBase) {
    const std::vector<u32> a = RandomPixels(500, 5), b = RandomPixels(500, 6);
    for (int mode : kAllModes)
        for (u32 op : {0u, 1u, 100u, 255u, 256u})
            for (size_t i = 0; i < a.size(); ++i) {
                // The base is the side that remains at opacity 0, even for an unknown mode. At 256
                // an unknown mode gives 0, because its blend is 0.
                const u32 expected = RefMix(a[i], RefPixel(a[i], b[i], mode), op);
                ASSERT_EQ(BlendPixelOpacity(a[i], b[i], mode, op), expected) << mode << " " << op;
                ASSERT_EQ(BlendChannelOpacity(a[i] & 0xFF, b[i] & 0xFF, mode, op), expected & 0xFF);
            }
}

// Lines of awkward lengths cover any unrolled or vectorised tail.
const u32 kLengths[] = {0, 1, 3, 7, 16, 33, 257};

TEST(BlendLines, LineMatchesPixelReference) {
    for (int mode : kAllModes)
        for (u32 n : kLengths) {
            const std::vector<u32> a = RandomPixels(n, 10 + n), b = RandomPixels(n, 20 + n);
            // One extra word past the line acts as a guard. For a length of 0 it is the only word,
            // and the call must leave it alone.
            std::vector<u32> out(n + 1, 0xDEADBEEF);
            BlendLine(a.data(), b.data(), out.data(), n, mode);
            for (u32 i = 0; i < n; ++i) ASSERT_EQ(out[i], RefPixel(a[i], b[i], mode)) << mode << " " << i;
            EXPECT_EQ(out[n], 0xDEADBEEFu) << "wrote past the line";
        }
}

// All 65536 channel pairs packed four to a pixel, so the fast row paths meet every pair once.
TEST(BlendLines, RowsCoverEveryChannelPair) {
    std::vector<u32> a(16384), b(16384);
    // The low byte of i goes to the base and the high byte to the effect. For i = 0x1234, pixel
    // 0x48D gets 0x34 and 0x12 in channel 0. Combining with OR relies on the vectors starting at
    // zero.
    for (u32 i = 0; i < 65536; ++i) {
        a[i / 4] |= (i & 0xFF) << (8 * (i % 4));
        b[i / 4] |= (i >> 8) << (8 * (i % 4));
    }
    std::vector<u8> mask(a.size());
    // As 37 is odd, the products modulo 256 run through each mask value once every 256 pixels, 0
    // and 255 included.
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = u8(i * 37);
    std::vector<u32> line(a.size()), opacity(a.size()), masked(a.size());
    for (int mode : kAllModes) {
        BlendLine(a.data(), b.data(), line.data(), u32(a.size()), mode);
        BlendLineOpacity(a.data(), b.data(), opacity.data(), u32(a.size()), mode, 77);
        BlendLineMask(a.data(), b.data(), masked.data(), u32(a.size()), mode, mask.data());
        for (size_t i = 0; i < a.size(); ++i) {
            const u32 blend = RefPixel(a[i], b[i], mode);
            ASSERT_EQ(line[i], blend) << "mode " << mode << " pixel " << i;
            ASSERT_EQ(opacity[i], RefMix(a[i], blend, 77)) << "mode " << mode << " pixel " << i;
            // A mask of 0 must return the base untouched. RefMix with weight 0 would give the
            // same, so a shortcut for that case does not alter results.
            ASSERT_EQ(masked[i], mask[i] ? RefMix(a[i], blend, mask[i]) : a[i])
                << "mode " << mode << " pixel " << i;
        }
    }
}

TEST(BlendLines, OpacityLineMatchesReference) {
    for (int mode : kAllModes)
        for (int op : {-5, 0, 1, 64, 255, 256, 300})
            for (u32 n : kLengths) {
                const std::vector<u32> a = RandomPixels(n, 30 + n), b = RandomPixels(n, 40 + n);
                std::vector<u32> out(n + 1, 0xDEADBEEF);
                // The opacity is signed here, so -5 must act as 0 and 300 as 256. Converted to
                // unsigned without clamping, -5 would become a huge weight.
                BlendLineOpacity(a.data(), b.data(), out.data(), n, mode, op);
                // Opacities beyond 0 .. 256 are held to that range.
                const u32 w = u32(std::clamp(op, 0, 256));
                for (u32 i = 0; i < n; ++i)
                    ASSERT_EQ(out[i], RefMix(a[i], RefPixel(a[i], b[i], mode), w)) << mode << " " << op;
                EXPECT_EQ(out[n], 0xDEADBEEFu);
            }
}

TEST(BlendLines, OpacityEndsCopyEitherSide) {
    const std::vector<u32> a = RandomPixels(64, 50), b = RandomPixels(64, 51);
    std::vector<u32> out(64);
    BlendLineOpacity(a.data(), b.data(), out.data(), 64, BLEND_NORMAL, 256);
    EXPECT_EQ(out, b);
    BlendLineOpacity(a.data(), b.data(), out.data(), 64, BLEND_DIFFERENCE, 0);
    EXPECT_EQ(out, a);
    std::vector<u32> inPlace = a;
    // Output and base are the same buffer, so copying the base at opacity 0 has to cope with
    // identical source and destination.
    BlendLineOpacity(inPlace.data(), b.data(), inPlace.data(), 64, BLEND_SCREEN, 0);
    EXPECT_EQ(inPlace, a);
}

TEST(BlendLines, MaskLineMatchesReference) {
    for (int mode : kAllModes)
        for (u32 n : kLengths) {
            const std::vector<u32> a = RandomPixels(n, 60 + n), b = RandomPixels(n, 70 + n);
            std::mt19937 rng(n);
            std::vector<u8> mask(n);
            // Plenty of the two ends, 0 and 255, between random weights.
            for (u32 i = 0; i < n; ++i) mask[i] = i % 4 == 0 ? 0 : i % 4 == 1 ? 255 : u8(rng());
            std::vector<u32> out(n + 1, 0xDEADBEEF);
            BlendLineMask(a.data(), b.data(), out.data(), n, mode, mask.data());
            for (u32 i = 0; i < n; ++i) {
                const u32 m = mask[i];
                const u32 expected = m == 0 ? a[i] : RefMix(a[i], RefPixel(a[i], b[i], mode), m);
                ASSERT_EQ(out[i], expected) << mode << " " << i << " mask " << m;
            }
            EXPECT_EQ(out[n], 0xDEADBEEFu);
        }
}

TEST(BlendLines, FullMaskInNormalModeFallsShortOfTheEffect) {
    // A mask byte is a weight out of 256, so 255 still leaves one part of the base. The sum a +
    // 255 * b, shifted by 8, gives b when a is at least b and b - 1 when a is smaller.
    const u32 a[] = {0x00000000, 0x10203040, 0xFFFFFFFF};
    const u32 b[] = {0xFFFFFFFF, 0x10203040, 0x00000000};
    const u8 mask[] = {255, 255, 255};
    u32 out[3];
    BlendLineMask(a, b, out, 3, BLEND_NORMAL, mask);
    EXPECT_EQ(out[0], 0xFEFEFEFEu); // (0 + 255 * 255) >> 8 = 254
    EXPECT_EQ(out[1], 0x10203040u); // a = b is the only way to reach b
    EXPECT_EQ(out[2], 0x00000000u); // (255 * 1) >> 8 = 0
}

TEST(BlendLines, InPlaceOverEitherInput) {
    const std::vector<u32> a = RandomPixels(100, 80), b = RandomPixels(100, 81);
    std::vector<u8> mask(100);
    // The pattern reaches both ends within 100 pixels: 0 at i = 0, and 255 at i = 73, where 511
    // wraps.
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = u8(i * 7);
    for (int mode : {BLEND_NORMAL, BLEND_MULTIPLY, BLEND_DARKEN, BLEND_OVERLAY, BLEND_GAMMA}) {
        std::vector<u32> overA = a, overB = b, expected(100);
        // The expected line is computed from separate buffers before the in-place calls. Each of
        // those reads a pixel of its input before overwriting it, or the results would differ.
        BlendLineMask(a.data(), b.data(), expected.data(), 100, mode, mask.data());
        BlendLineMask(overA.data(), b.data(), overA.data(), 100, mode, mask.data());
        BlendLineMask(a.data(), overB.data(), overB.data(), 100, mode, mask.data());
        EXPECT_EQ(overA, expected) << mode;
        EXPECT_EQ(overB, expected) << mode;
        // The masked call above has overwritten this copy, so the base is restored before it
        // serves as input again.
        overA = a;
        BlendLine(overA.data(), b.data(), overA.data(), 100, mode);
        BlendLine(a.data(), b.data(), expected.data(), 100, mode);
        EXPECT_EQ(overA, expected) << mode;
    }
}

} // namespace
