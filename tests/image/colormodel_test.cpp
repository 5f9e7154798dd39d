#include "image/colormodelrows.h"
#include "image/colormodels.h"

#include "colormodelsreference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct Case {
    u32 in, out;
};

void ExpectAll(u32 (*fn)(u32), const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.in);
        EXPECT_EQ(fn(c.in), c.out);
    }
}

// The fully saturated colours once around the circle, red -> yellow -> green -> cyan -> blue -> magenta.
std::vector<u32> RainbowRing() {
    std::vector<u32> ring;
    for (u32 i = 0; i < 255; ++i) ring.push_back(0xFFFF0000 | i << 8);
    for (u32 i = 0; i < 255; ++i) ring.push_back(0xFF00FF00 | (255 - i) << 16);
    for (u32 i = 0; i < 255; ++i) ring.push_back(0xFF00FF00 | i);
    for (u32 i = 0; i < 255; ++i) ring.push_back(0xFF0000FF | (255 - i) << 8);
    for (u32 i = 0; i < 255; ++i) ring.push_back(0xFF0000FF | i << 16);
    for (u32 i = 0; i < 255; ++i) ring.push_back(0xFFFF0000 | (255 - i));
    return ring;
}

int MaxChannelStep(u32 a, u32 b) {
    int step = 0;
    for (int shift = 0; shift < 24; shift += 8)
        step = std::max(step, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return step;
}

} // namespace

TEST(HSV, ToARGBKeepsTheIntegerQuirks) {
    ExpectAll(HSVToARGB, {
                             {0xFF00FFFF, 0xFFFF0000}, // pure red
                             {0xFF80FFFF, 0xFF00FFFF}, // hue 128 lands exactly on cyan
                             {0xFF55FFFF, 0xFF02FF00}, // hue 85 falls just short of green
                             {0xFF2AFFFF, 0xFFFFFB00}, // hue 42 falls just short of yellow
                             {0xFF0EC080, 0xFF803F20},
                             {0x80000080, 0x80808080}, // no saturation: grey, alpha kept
                             {0x3312FF00, 0x33000000}, // no value: black
                         });
}

TEST(HSV, FromARGBPicksSectorsAndKeepsAlpha) {
    ExpectAll(ARGBToHSV, {
                             {0xFFFF0000, 0xFF00FFFF},
                             {0xFF404040, 0xFF000040},
                             {0xFF00FF00, 0xFF55FFFF},
                             {0xFF0000FF, 0xFFAAFFFF},
                             {0x12FF00FF, 0x12D5FFFF},
                             {0xFF804020, 0xFF0EC080},
                             // Red largest, green = blue: hue 0, never 256 carried into alpha.
                             {0xFFFF8080, 0xFF007FFF},
                             {0x00FF8080, 0x00007FFF},
                         });
}

TEST(HSL, ToARGBKeepsTheIntegerQuirks) {
    ExpectAll(HSLToARGB, {
                             {0xFF00FF80, 0xFFFF0101},
                             {0xFF00FF7F, 0xFFFE0000},
                             {0x7F00FF7F, 0x7FFE0000},
                             {0xFF80FF80, 0xFF01FFFF},
                             {0xFF0E9950, 0xFF803F20},
                             {0xFF4DA0FF, 0xFFFFFFFF}, // full lightness is white whatever the hue
                             {0xFF4DA000, 0xFF000000},
                         });
}

TEST(HSL, FromARGBPicksSectorsAndKeepsAlpha) {
    ExpectAll(ARGBToHSL, {
                             {0xFFFF0000, 0xFF00FF7F}, // lossy: back it gives 0xFFFE0000
                             {0x40808080, 0x40000080},
                             {0xFF00FF00, 0xFF55FF7F},
                             {0xFF804020, 0xFF0E9950},
                             {0xFFFF8080, 0xFF00FFBF},
                         });
}

TEST(HueCircle, HueRisesOnceAroundTheRing) {
    const std::vector<u32> ring = RainbowRing();
    for (u32 (*fn)(u32) : {ARGBToHSV, ARGBToHSL}) {
        u32 last = 0;
        for (u32 c : ring) {
            const u32 hue = (fn(c) >> 16) & 255;
            ASSERT_GE(hue, last) << std::hex << c;
            ASSERT_EQ(fn(c) >> 24, 0xFFu) << std::hex << c;
            last = hue;
        }
        EXPECT_EQ(last, 255u);
    }
}

TEST(HueCircle, NeighbouringHuesGiveNeighbouringColours) {
    // A channel given to the wrong slot of a sector shows as a jump between hue h and h + 1.
    for (u32 (*fn)(u32) : {HSVToARGB, HSLToARGB}) {
        const u32 sv = fn == HSVToARGB ? 0xFFFF : 0xFF80;
        for (u32 h = 0; h < 256; ++h) {
            const u32 a = fn(0xFF000000 | h << 16 | sv), b = fn(0xFF000000 | ((h + 1) & 255) << 16 | sv);
            ASSERT_LE(MaxChannelStep(a, b), 8) << "hue " << h;
        }
    }
}

TEST(HueCircle, AlphaNeverChanges) {
    for (u32 c = 0; c < 0x1000000; c += 0x0A0B0D) {
        const u32 argb = c | (c * 7 & 0xFF) << 24;
        SCOPED_TRACE(testing::Message() << std::hex << argb);
        ASSERT_EQ(ARGBToHSV(argb) >> 24, argb >> 24);
        ASSERT_EQ(ARGBToHSL(argb) >> 24, argb >> 24);
        ASSERT_EQ(HSVToARGB(argb) >> 24, argb >> 24);
        ASSERT_EQ(HSLToARGB(argb) >> 24, argb >> 24);
    }
}

// Every colour and every packed hue-saturation word, with alpha taking a few values, through the
// inline conversions and the plain ones.
TEST(ColorModels, InlineFormsMatchThePlainOnesEverywhere) {
    const u32 alphas[] = {0xFF000000u, 0x00000000u, 0x80000000u, 0x01000000u};
    u32 mismatches = 0, first = 0;
    auto note = [&](bool same, u32 in) {
        if (!same && mismatches++ == 0) first = in;
    };
    for (u32 v = 0; v < (1u << 24); v++) {
        const u32 in = alphas[v & 3] | v;
        note(ARGBToHSV(in) == colormodel_reference::ARGBToHSV(in), in);
        note(ARGBToHSL(in) == colormodel_reference::ARGBToHSL(in), in);
        note(HSVToARGB(in) == colormodel_reference::HSVToARGB(in), in);
        note(HSLToARGB(in) == colormodel_reference::HSLToARGB(in), in);
    }
    EXPECT_EQ(mismatches, 0u) << "first at 0x" << std::hex << first;
}

// The row forms against the one-pixel forms on every input, in rows whose lengths leave tails of
// every size, and in place.
TEST(ColorModels, RowFormsMatchTheOnePixelFormsEverywhere) {
    using Row = void (*)(const u32*, u32*, int);
    using One = u32 (*)(u32);
    const struct {
        Row row;
        One one;
        const char* name;
    } forms[] = {{ARGBToHSVRow, ARGBToHSV, "ARGBToHSV"},
                 {HSVToARGBRow, HSVToARGB, "HSVToARGB"},
                 {ARGBToHSLRow, ARGBToHSL, "ARGBToHSL"},
                 {HSLToARGBRow, HSLToARGB, "HSLToARGB"}};
    const u32 alphas[] = {0xFF000000u, 0x00000000u, 0x80000000u, 0x01000000u};
    std::vector<u32> in(1u << 24), out(in.size());
    for (u32 v = 0; v < in.size(); v++) in[v] = alphas[(v >> 3) & 3] | v;
    for (const auto& f : forms) {
        // Rows of 1 to 23 pixels one after another.
        for (size_t at = 0, len = 1; at < in.size(); at += len, len = len % 23 + 1)
            f.row(in.data() + at, out.data() + at, int(std::min(len, in.size() - at)));
        u32 mismatches = 0, first = 0;
        for (size_t v = 0; v < in.size(); v++)
            if (out[v] != f.one(in[v]) && mismatches++ == 0) first = in[v];
        EXPECT_EQ(mismatches, 0u) << f.name << " first at 0x" << std::hex << first;
        std::vector<u32> same(in.begin(), in.begin() + 1000);
        f.row(same.data(), same.data(), int(same.size()));
        for (size_t v = 0; v < same.size(); v++) ASSERT_EQ(same[v], f.one(in[v])) << f.name << " in place";
    }
}
