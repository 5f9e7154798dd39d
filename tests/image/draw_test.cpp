/*
 * Draws single pixels, lines, ellipses and rectangles into small KelImage objects and compares the
 * result with values worked out by hand. Table-driven tests give each case a fresh image, a known
 * background and one drawing call. Shape tests then compare the list from Changed with the
 * expected points, while colour tests read pixels back. The background has to be painted first,
 * because a drawn pixel is recognised only by differing from it.
 */
#include "image/kelimage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Goes through SetPixelARGB instead of Fill, so the starting state does not depend on the drawing
// calls under test.
void Paint(KelImage& img, u32 argb) {
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++) img.SetPixelARGB(i32(x), i32(y), argb);
}

// Pixels that differ from the background colour, as (x, y) pairs in row order.
std::vector<std::pair<i32, i32>> Changed(const KelImage& img, u32 background) {
    // Callers compare the whole vector, so expected lists must be sorted by y, then x, whatever
    // the drawing direction. A pixel drawn in exactly the background colour goes unnoticed.
    std::vector<std::pair<i32, i32>> out;
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++)
            if (img.GetPixelARGB(i32(x), i32(y)) != background) out.push_back({i32(x), i32(y)});
    return out;
}

using Points = std::vector<std::pair<i32, i32>>;

} // namespace

TEST(DrawPixel, OperationsAndShares) {
    // old = A 80 R C0 G 40 B 20, colour = A 40 R 60 G 80 B 90 unless the row says otherwise.
    struct Case {
        u32 old, colour;
        DrawMode mode;
        u32 expected;
    };
    // The operation runs first, then its result is mixed with the old pixel and rounded down. For
    // DM_SRC_ALPHA | DM_ADD red saturates to 255, then (192 * 191 + 255 * 65) >> 8 = 207 = 0xCF.
    // Weight 64 with source alpha cuts the put share to 65 * 192 >> 8 = 48 and keeps 208, so red
    // is (192 * 208 + 96 * 48) >> 8 = 174 = 0xAE. Weights of 256 and above leave the old pixel
    // unchanged.
    const Case cases[] = {
        {0xFFC0C0C0, 0x00808080, DM_ADD, 0x00FFFFFF}, // RGB operations leave alpha 0
        {0x80C04020, 0x40608090, DM_COPY | DM_WRAP, 0x40608090},
        {0x80C04020, 0x40608090, DM_ADD, 0x00FFC0B0},
        {0x80C04020, 0x40608090, DM_SUB, 0x00600000},
        {0x80C04020, 0x40608090, DM_AVERAGE, 0x00906058},
        {0x80C04020, 0x40608090, DM_ADD_WRAP, 0x0020C0B0},
        {0x80C04020, 0x40608090, DM_SUB_WRAP, 0x0060C090},
        {0x80C04020, 0x40608090, DM_OR, 0xC0E0C0B0},
        {0x80C04020, 0x40608090, DM_AND, 0x00400000},
        {0x80C04020, 0x40608090, DM_XOR, 0xC0A0C0B0},
        {0x80C04020, 0x40608090, DM_MULTIPLY, 0x00482012},
        {0x80C04020, 0x40608090, DM_MIN, 0x40604020},
        {0x80C04020, 0x40608090, DM_MAX, 0x80C08090},
        {0x80C04020, 0x40608090, 12, 0x00000000},
        {0x80C04020, 0x40608090, 15, 0x00000000},
        // Source alpha 0x40: put 65, keep 191, on all four channels.
        {0x80C04020, 0x40608090, DM_SRC_ALPHA, 0x6FA7503C},
        {0x80C04020, 0x40608090, DM_SRC_ALPHA | DM_ADD, 0x5FCF6044},
        {0x80C04020, 0x00608090, DM_SRC_ALPHA, 0x80C04020},
        {0x80C04020, 0xFF608090, DM_SRC_ALPHA, 0xFF608090},
        // Weights: the share of the old pixel that survives.
        {0x80C04020, 0x40608090, DrawWeight(128), 0x60906058},
        {0xFF000001, 0x00000002, DrawWeight(128), 0x7F000001}, // means round down
        {0x80C04020, 0x40608090, DrawWeight(64) | DM_SRC_ALPHA, 0x74AE4C35},
        {0x80C04020, 0x40608090, DrawWeight(256), 0x80C04020},
        {0x80C04020, 0x40608090, DrawWeight(300), 0x80C04020},
        {0x80C04020, 0x40608090, DrawWeight(511) | DM_XOR, 0x80C04020},
    };
    for (const Case& c : cases) {
        KelImage img(1, 1, PF_ARGB32);
        Paint(img, c.old);
        img.DrawPixel(0, 0, c.colour, c.mode);
        EXPECT_EQ(img.GetPixelARGB(0, 0), c.expected)
            << std::hex << "mode 0x" << c.mode << " colour 0x" << c.colour;
    }
}

// Alpha is blended like the colours. Source alpha 0x80 puts 129 and keeps 127, so alpha is (255 *
// 127 + 128 * 129) >> 8 = 191 = 0xBF and blue 255 * 127 >> 8 = 0x7E.
TEST(DrawPixel, SourceAlphaMixesDestinationAlpha) {
    KelImage img(1, 1, PF_ARGB32);
    Paint(img, 0xFF0000FF);
    img.DrawPixel(0, 0, 0x80FF0000, DM_SRC_ALPHA);
    EXPECT_EQ(img.GetPixelARGB(0, 0), 0xBF80007Eu);
}

TEST(DrawPixel, OutsideIsSkippedOrWrapped) {
    struct Case {
        i32 x, y;
        DrawMode mode;
        Points expected;
    };
    // With DM_WRAP both coordinates are reduced modulo the image size to a value that is not
    // negative. At width 3, -7 becomes 2, whereas the C++ remainder -7 % 3 is -1.
    const Case cases[] = {
        {-1, 0, 0, {}},
        {3, 1, 0, {}},
        {0, 2, 0, {}},
        {-1, 0, DM_WRAP, {{2, 0}}},
        {4, -1, DM_WRAP, {{1, 1}}},
        {-7, 5, DM_WRAP | DM_XOR, {{2, 1}}},
    };
    for (const Case& c : cases) {
        KelImage img(3, 2, PF_ARGB32);
        Paint(img, 0);
        img.DrawPixel(c.x, c.y, 0xFF123456, c.mode);
        EXPECT_EQ(Changed(img, 0), c.expected) << c.x << "," << c.y;
    }
}

TEST(DrawPixel, NativeValueIsReadInTheImageFormat) {
    KelImage img(1, 1, PF_RGB24);
    Paint(img, 0xFF000000);
    // 0x102030 in 24-bit RGB is red 0x10, green 0x20, blue 0x30.
    img.DrawPixelNative(0, 0, 0x102030, DM_ADD);
    EXPECT_EQ(img.GetPixel(0, 0), 0x102030u);
}

// A default-constructed image has no pixel memory, so each call has to return before touching it,
// and must not allocate any either.
TEST(DrawPixel, ImageWithoutPixelsIsLeftAlone) {
    KelImage empty;
    empty.DrawPixel(0, 0, 0xFFFFFFFF, 0);
    empty.DrawLine(0, 0, 5, 5, 0xFFFFFFFF, 0);
    empty.FillRect(0, 0, 4, 4, 0xFFFFFFFF, DM_FILLED);
    empty.Fill(0xFFFFFFFF, DM_ADD);
    empty.DrawCircle(2, 2, 2, 0xFFFFFFFF, 0);
    EXPECT_EQ(empty.pixels, nullptr);
}

TEST(DrawLine, VisitsTheExpectedPoints) {
    struct Case {
        i32 x0, y0, x1, y1;
        Points expected; // row order
    };
    // Swapping the ends must not change the points. From (0,0) to (4,1) the height at x = 2 is
    // exactly 0.5, and that tie goes to y = 1 in both directions. The last two rows check
    // clipping.
    const Case cases[] = {
        {5, 5, 5, 5, {{5, 5}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {4, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {4, 0, 0, 4, {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}}},
        {0, 4, 4, 0, {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}}},
        {-2, 1, 2, 1, {{0, 1}, {1, 1}, {2, 1}}},
        {2, -3, 2, 9, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
    };
    for (const Case& c : cases) {
        KelImage img(6, 6, PF_ARGB32);
        Paint(img, 0);
        img.DrawLine(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF, 0);
        EXPECT_EQ(Changed(img, 0), c.expected) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    }
}

TEST(DrawLine, RightToLeftDrawsBothEnds) {
    KelImage img(12, 1, PF_ARGB32);
    Paint(img, 0);
    img.DrawLine(10, 0, 0, 0, 0xFF00FF00, 0);
    EXPECT_EQ(Changed(img, 0).size(), 11u);
    EXPECT_EQ(img.GetPixelARGB(11, 0), 0u);
}

TEST(DrawLine, AntialiasedPairsShareTheAlpha) {
    // White at alpha a over opaque black with source alpha gives 255 * (a + 1) >> 8 per channel.
    KelImage img(5, 3, PF_ARGB32);
    Paint(img, 0xFF000000);
    img.DrawLine(0, 0, 4, 1, 0xFFFFFFFF, DM_ANTIALIAS | DM_SRC_ALPHA);
    // Indexed [y][x]. Since 255 * (a + 1) >> 8 equals a for every a from 0 to 255, the table reads
    // directly as alpha. Between the ends, the two pixels of a column add up to 254, as 0xBF +
    // 0x3F does at x = 1.
    const u8 expected[3][5] = {
        {0xFF, 0xBF, 0x00, 0x00, 0x00},
        {0x00, 0x3F, 0x7F, 0x3F, 0xFF},
        {0x00, 0x00, 0x7F, 0xBF, 0x00},
    };
    for (i32 y = 0; y < 3; y++)
        for (i32 x = 0; x < 5; x++) EXPECT_EQ(img.GetPixelARGB(x, y) & 0xFF, expected[y][x]) << x << "," << y;
}

TEST(DrawLine, AntialiasedSlopeOfLongLines) {
    // Minor delta 300: the slope fraction needs more than 32 bits. At step 10 the fraction is
    // 16777208 / 2^24, so the Bresenham point gets alpha 0 and its lower neighbour 254.
    KelImage img(20, 10, PF_ARGB32);
    Paint(img, 0xFF000000);
    // 300 * 2^24 = 5033164800 exceeds 2^32; divided by 1000 it rounds down to 5033164 per step.
    // Ten steps give 50331640, 8 short of 3 * 2^24, which leaves the fraction 16777208. The slope
    // has to come from the full ends, although most of the line lies outside the image.
    img.DrawLine(0, 0, 1000, 300, 0xFFFFFFFF, DM_ANTIALIAS | DM_SRC_ALPHA);
    EXPECT_EQ(img.GetPixelARGB(10, 3), 0xFF000000u);
    EXPECT_EQ(img.GetPixelARGB(10, 4) & 0xFF, 0xFEu);
}

TEST(DrawEllipse, ClosedPolygonAroundTheCentre) {
    struct Case {
        float cx, cy, rx, ry;
        Points extremes;
    };
    const Case cases[] = {
        {5, 5, 3, 3, {{8, 5}, {5, 8}, {2, 5}, {5, 2}}},
        {5, 5, 4, 1, {{9, 5}, {1, 5}, {5, 6}, {5, 4}}},
    };
    for (const Case& c : cases) {
        KelImage img(11, 11, PF_ARGB32);
        Paint(img, 0);
        img.DrawEllipse(c.cx, c.cy, c.rx, c.ry, 0xFFFFFFFF, 0);
        for (auto [x, y] : c.extremes) EXPECT_NE(img.GetPixelARGB(x, y), 0u) << x << "," << y;
        EXPECT_EQ(img.GetPixelARGB(5, 5), 0u);
        // The inner bound uses radii one pixel smaller but at least 0.5, since ry = 1 would
        // otherwise lead to a division by zero.
        for (auto [x, y] : Changed(img, 0)) {
            // Every point lies within a pixel of the ellipse.
            const double ex = (x - c.cx) / (c.rx + 1), ey = (y - c.cy) / (c.ry + 1);
            EXPECT_LE(ex * ex + ey * ey, 1.0) << x << "," << y;
            const double ix = (x - c.cx) / std::max(c.rx - 1, 0.5f),
                         iy = (y - c.cy) / std::max(c.ry - 1, 0.5f);
            EXPECT_GE(ix * ix + iy * iy, 1.0) << x << "," << y;
        }
    }
    KelImage img(4, 4, PF_ARGB32);
    Paint(img, 0);
    // Comparisons with NaN are false, so a check such as r < 0 alone would let this radius
    // through.
    img.DrawCircle(1, 1, std::nanf(""), 0xFFFFFFFF, 0);
    EXPECT_TRUE(Changed(img, 0).empty());
}

TEST(FillRect, Outlines) {
    struct Case {
        i32 x, y;
        u32 w, h;
        Points expected;
    };
    // Without DM_FILLED just the border is drawn. The row at (-1, -1) spans -1 to 1 on both axes:
    // its top and left sides are clipped and (0, 0) is its hollow interior, which leaves three
    // pixels.
    const Case cases[] = {
        {1, 1, 1, 1, {{1, 1}}},
        {1, 1, 2, 2, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {0, 2}}},
        {0, 0, 4, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {-1, -1, 3, 3, {{1, 0}, {0, 1}, {1, 1}}},
        {1, 1, 0, 3, {}},
        {1, 1, 3, 0, {}},
    };
    for (const Case& c : cases) {
        KelImage img(5, 4, PF_ARGB32);
        Paint(img, 0);
        img.FillRect(c.x, c.y, c.w, c.h, 0xFFFFFFFF, 0);
        EXPECT_EQ(Changed(img, 0), c.expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

// XOR undoes itself, so a corner drawn by both of its sides would turn black again. The colour's
// alpha of 0 keeps the image alpha at 0xFF, and toggled pixels become exactly white.
TEST(FillRect, XorOutlineTouchesEachBorderPixelOnce) {
    KelImage img(3, 3, PF_ARGB32);
    Paint(img, 0xFF000000);
    img.FillRect(0, 0, 3, 3, 0x00FFFFFF, DM_XOR);
    EXPECT_EQ(Changed(img, 0xFFFFFFFF).size(), 1u); // only the centre is not toggled
    EXPECT_EQ(img.GetPixelARGB(1, 1), 0xFF000000u);
}

TEST(FillRect, RawFillInEveryPixelSize) {
    // 0xFF204080 as each format's raw value, worked out from the format layouts; the background
    // raw value differs so that a missed or stray pixel shows.
    struct Case {
        u32 format;
        u64 background, expected;
    };
    // Formats 24, 25 and 27 widen a channel to 16 bits by repeating its byte, so 0x20 becomes
    // 0x2020.
    const Case cases[] = {
        {7, 1, 0}, // grey level 69 is below half
        {8, 0, 1},
        {9, 0, 4},
        {10, 0, 0x45},
        {16, 0, 0x1110},
        {19, 0, 0x804020},
        {22, 0, 0xFF204080},
        {23, 0, 0x7F004060},
        {24, 0, 0x808040402020},
        {25, 0, 0x202040408080},
        {27, 0, 0xFFFF202040408080},
    };
    for (const Case& c : cases) {
        KelImage img(13, 4, c.format);
        for (i32 y = 0; y < 4; y++)
            for (i32 x = 0; x < 13; x++) {
                if (img.BitsPerPixel() > 32)
                    img.SetPixel64(x, y, c.background);
                else
                    img.SetPixel(x, y, u32(c.background));
            }
        // Covers x 3 to 9 and y 1 to 2. At one bit per pixel such a run starts and ends inside a
        // byte, whose other bits have to survive.
        img.FillRect(3, 1, 7, 2, 0xFF204080, DM_FILLED);
        for (i32 y = 0; y < 4; y++)
            for (i32 x = 0; x < 13; x++) {
                const bool inside = x >= 3 && x < 10 && y >= 1 && y < 3;
                EXPECT_EQ(img.GetPixel64(x, y), inside ? c.expected : c.background)
                    << "format " << c.format << " at " << x << "," << y;
            }
    }
}

TEST(FillRect, OperationFillsSmallAndLargeAreas) {
    // Small areas take one block, large ones a row at a time; both clip to the image.
    struct Case {
        u32 w, h;
    };
    for (const Case c : {Case{7, 5}, Case{300, 250}}) {
        KelImage img(c.w, c.h, PF_ARGB32);
        Paint(img, 0xFF102030);
        // Overhangs the image by 10 on each side. Every pixel must be added to exactly once; a
        // second pass would give 0x00122436.
        img.FillRect(-10, -10, c.w + 20, c.h + 20, 0x00010203, DM_FILLED | DM_ADD);
        EXPECT_EQ(Changed(img, 0x00112233).size(), 0u) << c.w;
        img.FillRect(1, 1, 2, 2, 0x00FF0000, DM_FILLED | DM_XOR);
        EXPECT_EQ(img.GetPixelARGB(1, 2), 0x00EE2233u);
        EXPECT_EQ(img.GetPixelARGB(3, 2), 0x00112233u);
    }
}

TEST(FillRect, FillAndLinesInEitherOrder) {
    KelImage img(6, 4, PF_ARGB32);
    Paint(img, 0);
    img.Fill(0xFF000001);
    EXPECT_EQ(Changed(img, 0xFF000001).size(), 0u);
    // Ends are inclusive and may come in either order: x runs from 4 to 1 on row 2, then y from 3
    // to -2 in column 5, clipped at row 0.
    img.DrawHLine(4, 1, 2, 0xFFFFFFFF, 0);
    img.DrawVLine(5, 3, -2, 0xFFFFFFFF, 0);
    const Points expected = {{5, 0}, {5, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 3}};
    EXPECT_EQ(Changed(img, 0xFF000001), expected);
}
