/*
 * Checks run-length coded images from the coded words up to the drawn pixels. Small images are
 * filled with raw values, coded with FromImage, and then either read back as words or drawn onto a
 * painted canvas that is compared pixel by pixel. A coded row is a list of count and value pairs
 * closed by a zero count. Outline masks use the same coding, but there the value of a pixel
 * selects which sides of its box are drawn.
 */
#include "image/kelimage.h"
#include "image/kelrle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Paint takes an ARGB colour, while Load and Read below work with raw pixel values. The two agree
// on the ARGB32 canvases used here, but for other formats they need not.
void Paint(KelImage& img, u32 argb) {
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++) img.SetPixelARGB(i32(x), i32(y), argb);
}

using Grid = std::vector<std::vector<u32>>;

Grid Read(const KelImage& img) {
    Grid g(img.height, std::vector<u32>(img.width));
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++) g[y][x] = img.GetPixel(i32(x), i32(y));
    return g;
}

// Does not size the image: the caller must create it at least as large as the grid.
void Load(KelImage& img, const Grid& g) {
    for (size_t y = 0; y < g.size(); y++)
        for (size_t x = 0; x < g[y].size(); x++) img.SetPixel(i32(x), i32(y), g[y][x]);
}

std::vector<u32> CodedRow(const KelRle& rle, u32 y) {
    std::vector<u32> out;
    const u32* p = rle.rows[y];
    // The zero count is the only stop, so the row must be terminated. A value of 0 does not end
    // the walk, because only the count words are tested.
    for (; p[0] != 0; p += 2) {
        out.push_back(p[0]);
        out.push_back(p[1]);
    }
    out.push_back(0);
    return out;
}

} // namespace

TEST(KelRle, EncodeRunsSizesAndCodes) {
    struct Case {
        std::vector<u32> values;
        size_t bytes;
        std::vector<u32> coded;
    };
    const Case cases[] = {
        {{5, 5, 5, 7, 7}, 20, {3, 5, 2, 7, 0}},
        {{9, 9, 9, 9}, 12, {4, 9, 0}},
        {{1, 2, 1}, 28, {1, 1, 1, 2, 1, 1, 0}},
        {{0xFFFFFFFF}, 12, {1, 0xFFFFFFFF, 0}},
    };
    for (const Case& c : cases) {
        KelRle rle;
        rle.Init(u32(c.values.size()), 1, 0);
        // With a null output the call only measures. Each run takes 8 bytes and the terminator 4,
        // so the two runs of the first case need 2 * 8 + 4 = 20.
        EXPECT_EQ(rle.EncodeRuns(c.values.data(), nullptr), c.bytes);
        std::vector<u32> out(c.bytes / 4 + 1, 0xDEADBEEF);
        EXPECT_EQ(rle.EncodeRuns(c.values.data(), out.data()), c.bytes);
        out.pop_back(); // nothing is written past the terminator
        EXPECT_EQ(out, c.coded);
    }
}

TEST(KelRle, EmptyRowIsOnlyTheTerminator) {
    KelRle rle;
    rle.Init(0, 1, 0);
    u32 out[2] = {0xDEADBEEF, 0xDEADBEEF};
    EXPECT_EQ(rle.EncodeRuns(nullptr, nullptr), 4u); // the values are not read
    EXPECT_EQ(rle.EncodeRuns(nullptr, out), 4u);
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1], 0xDEADBEEFu);
}

TEST(KelRle, FromImageCodesRawValues) {
    KelImage img(5, 2, PF_GRAY8);
    Load(img, {{1, 1, 7, 7, 7}, {3, 3, 3, 3, 3}});
    KelRle rle;
    rle.FromImage(&img, 3);
    EXPECT_EQ(rle.width, 5u);
    EXPECT_EQ(rle.height, 2u);
    EXPECT_EQ(rle.transparent, 3u);
    EXPECT_EQ(CodedRow(rle, 0), (std::vector<u32>{2, 1, 3, 7, 0}));
    // 3 is the transparent value here, yet its run is coded like the others. Transparency matters
    // when drawing.
    EXPECT_EQ(CodedRow(rle, 1), (std::vector<u32>{5, 3, 0}));

    // Coding again replaces the contents and the size.
    KelImage other(1, 3, PF_ARGB32);
    Paint(other, 0xFF010203);
    rle.FromImage(&other, 0);
    EXPECT_EQ(rle.height, 3u);
    EXPECT_EQ(CodedRow(rle, 2), (std::vector<u32>{1, 0xFF010203, 0}));

    KelImage empty;
    rle.FromImage(&empty, 0);
    EXPECT_EQ(rle.width, 0u);
    EXPECT_EQ(rle.height, 0u);
}

TEST(KelRle, DrawSkipsTransparentRuns) {
    // T differs from the background Z, so a transparent run that was drawn by mistake would show
    // up in the comparison.
    const u32 A = 0xFF0000AA, B = 0xFF0000BB, C = 0xFF0000CC, T = 0xFF000001, Z = 0xFF000000;
    KelImage src(4, 2, PF_ARGB32);
    Load(src, {{T, A, A, T}, {B, B, T, C}});
    KelRle rle;
    rle.FromImage(&src, T);
    KelImage dst(7, 4, PF_ARGB32);
    Paint(dst, Z);
    // The source's top left lands on column 2, row 1. Its first row covers columns 2 to 5, of
    // which only 3 and 4 are opaque.
    rle.Draw(&dst, 2, 1);
    EXPECT_EQ(
        Read(dst),
        (Grid{{Z, Z, Z, Z, Z, Z, Z}, {Z, Z, Z, A, A, Z, Z}, {Z, Z, B, B, Z, C, Z}, {Z, Z, Z, Z, Z, Z, Z}}));
}

TEST(KelRle, DrawScaledMapsRunsByProportion) {
    const u32 V = 0xFF00FF00, T = 0, Z = 0xFF000000;
    {
        // Four columns into eight: the run at column 1 of count 2 covers rect.x + 2 to rect.x + 6.
        KelImage src(4, 1, PF_ARGB32);
        Load(src, {{T, V, V, T}});
        KelRle rle;
        rle.FromImage(&src, T);
        KelImage dst(16, 4, PF_ARGB32);
        Paint(dst, Z);
        const IntRect rect(3, 1, 8, 2);
        rle.DrawScaled(&dst, &rect);
        for (i32 y = 0; y < 4; y++)
            for (i32 x = 0; x < 16; x++) {
                // The run spans source columns 1 to 3, exclusive. Scaled by 8 / 4 and moved by
                // rect.x = 3 it covers 5 to 9, and the single row fills both rows of the
                // rectangle.
                const bool inside = x >= 5 && x < 9 && y >= 1 && y < 3;
                EXPECT_EQ(dst.GetPixel(x, y), inside ? V : Z) << x << "," << y;
            }
    }
    {
        // Three rows into seven: rows end at 7/3 = 2 and 14/3 = 4.
        const u32 a = 0xFF0000A0, b = 0xFF0000B0, c = 0xFF0000C0;
        KelImage src(1, 3, PF_ARGB32);
        Load(src, {{a}, {b}, {c}});
        KelRle rle;
        rle.FromImage(&src, T);
        KelImage dst(2, 8, PF_ARGB32);
        Paint(dst, Z);
        const IntRect rect(0, 0, 1, 7);
        rle.DrawScaled(&dst, &rect);
        // The bands are 2, 2 and 3 rows high: each one starts where the last ended, so rounding
        // down leaves no gaps. Column 1 and row 7 lie outside the rectangle and keep Z.
        EXPECT_EQ(Read(dst), (Grid{{a, Z}, {a, Z}, {b, Z}, {b, Z}, {c, Z}, {c, Z}, {c, Z}, {Z, Z}}));
    }
}

TEST(KelRleOutline, EdgeBitsDrawTheSidesOfTheScaledBox) {
    // A one-pixel mask in a 2 x 2 rectangle: the sides lie on the box's exclusive far edges, so a
    // full outline is the 3 x 3 ring.
    struct Case {
        u32 value;
        std::vector<std::pair<i32, i32>> expected;
    };
    // Bit 1 is the left side, 2 the top, 4 the right and 8 the bottom. 16 sets none of these, so
    // it draws nothing. The points are listed row by row because the scan below collects them in
    // that order.
    const Case cases[] = {
        {15, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {0, {}},
        {1, {{0, 0}, {0, 1}, {0, 2}}},
        {2, {{0, 0}, {1, 0}, {2, 0}}},
        {4, {{2, 0}, {2, 1}, {2, 2}}},
        {8, {{0, 2}, {1, 2}, {2, 2}}},
        {16, {}},
    };
    for (const Case& c : cases) {
        KelImage src(1, 1, PF_ARGB32);
        src.SetPixel(0, 0, c.value);
        KelRleOutline outline;
        outline.FromImage(&src, 0xFFFFFFFF); // outlines ignore the transparent value
        KelImage dst(4, 4, PF_ARGB32);
        Paint(dst, 0);
        const IntRect rect(0, 0, 2, 2);
        outline.DrawOutline(&dst, 0xFF888888, &rect);
        std::vector<std::pair<i32, i32>> drawn;
        for (i32 y = 0; y < 4; y++)
            for (i32 x = 0; x < 4; x++)
                if (dst.GetPixel(x, y) != 0) drawn.push_back({x, y});
        EXPECT_EQ(drawn, c.expected) << "value " << c.value;

        // The plain drawing operations of an outline mask draw nothing.
        KelRle& base = outline;
        // dst is not repainted first, so finding the same points again shows that these calls
        // neither added pixels nor cleared the outline.
        base.Draw(&dst, 0, 0);
        base.DrawScaled(&dst, &rect);
        drawn.clear();
        for (i32 y = 0; y < 4; y++)
            for (i32 x = 0; x < 4; x++)
                if (dst.GetPixel(x, y) != 0) drawn.push_back({x, y});
        EXPECT_EQ(drawn, c.expected) << "value " << c.value;
    }
}
