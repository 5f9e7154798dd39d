/*
 * Checks turning, mirroring, format conversion and scaling of images by comparing raw pixel
 * values. The helpers write a grid of numbers into an image and read it back after the operation,
 * so a wrong size fails the comparison just as a wrong pixel does. Small images are checked
 * against grids written out by hand, larger ones against a second route to the same result. Orient
 * and the conversions change the image they are called on, so tests that need the start again keep
 * a copy or a grid of it.
 */
#include "image/kelimage.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Pixels wider than 32 bits need the 64-bit setter, since the other one would lose the upper half
// of the value.
void SetRaw(KelImage& img, i32 x, i32 y, u64 v) {
    if (img.BitsPerPixel() > 32)
        img.SetPixel64(x, y, v);
    else
        img.SetPixel(x, y, u32(v));
}

using Grid = std::vector<std::vector<u64>>;

// Grids are indexed row first, g[y][x], and the image must already have the grid's size.
void Load(KelImage& img, const Grid& g) {
    for (size_t y = 0; y < g.size(); y++)
        for (size_t x = 0; x < g[y].size(); x++) SetRaw(img, i32(x), i32(y), g[y][x]);
}

// The size comes from the image as it is now, so after a quarter turn the grid has the swapped
// width and height.
Grid Read(const KelImage& img) {
    Grid g(img.height, std::vector<u64>(img.width));
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++) g[y][x] = img.GetPixel64(i32(x), i32(y));
    return g;
}

// Each value spread over every byte of the pixel (and cut to its bits), so a pixel moved in
// pieces shows.
Grid Spread(const Grid& g, u32 bpp) {
    // Shifting a 64-bit value by 64 is undefined in C++, so full-width pixels get their mask
    // without a shift.
    const u64 mask = bpp >= 64 ? ~u64(0) : (u64(1) << bpp) - 1;
    Grid out = g;
    for (auto& row : out)
        for (u64& v : row) v = (v * 0x0102030405060708ull) & mask;
    return out;
}

// Fills the image from a seeded generator, so a given seed, size and pixel width give the same
// pixels on every run and a failure can be repeated.
void RandomRaw(KelImage& img, u32 seed) {
    std::mt19937_64 rng(seed);
    const u32 bpp = img.BitsPerPixel();
    const u64 mask = bpp >= 64 ? ~u64(0) : (u64(1) << bpp) - 1;
    for (u32 y = 0; y < img.height; y++)
        for (u32 x = 0; x < img.width; x++) SetRaw(img, i32(x), i32(y), rng() & mask);
}

} // namespace

TEST(Orient, EveryCodeOnSmallAsymmetricImages) {
    struct Case {
        Grid source;
        // The index is the code: its low two bits count clockwise quarter turns, and 4 adds a
        // left-right mirror made before the turn. For code 5, {1, 2, 3}, {4, 5, 6} is mirrored to
        // {3, 2, 1}, {6, 5, 4} and then turned to {6, 3}, {5, 2}, {4, 1}. Turning first would give
        // the grid of code 7.
        Grid byCode[8];
    };
    const Case cases[] = {
        {{{1, 2, 3}, {4, 5, 6}},
         {{{1, 2, 3}, {4, 5, 6}},
          {{4, 1}, {5, 2}, {6, 3}},
          {{6, 5, 4}, {3, 2, 1}},
          {{3, 6}, {2, 5}, {1, 4}},
          {{3, 2, 1}, {6, 5, 4}},
          {{6, 3}, {5, 2}, {4, 1}},
          {{4, 5, 6}, {1, 2, 3}},
          {{1, 4}, {2, 5}, {3, 6}}}},
        {{{1, 2}, {3, 4}, {5, 6}},
         {{{1, 2}, {3, 4}, {5, 6}},
          {{5, 3, 1}, {6, 4, 2}},
          {{6, 5}, {4, 3}, {2, 1}},
          {{2, 4, 6}, {1, 3, 5}},
          {{2, 1}, {4, 3}, {6, 5}},
          {{6, 4, 2}, {5, 3, 1}},
          {{5, 6}, {3, 4}, {1, 2}},
          {{1, 3, 5}, {2, 4, 6}}}},
    };
    // Whole-byte sizes from 8 to 64 bits, and 2- and 4-bit pixels (1-bit ones below).
    const u32 formats[] = {PF_GRAY8, 16, PF_RGB24, PF_ARGB32, 25, 27, 8, 9};
    for (u32 format : formats)
        for (const Case& c : cases)
            for (u32 code = 0; code < 8; code++) {
                const u32 bpp = PixelFormatInfo(format).bitsPerPixel;
                KelImage img(u32(c.source[0].size()), u32(c.source.size()), format);
                Load(img, Spread(c.source, bpp));
                // Turns beyond three wrap around.
                img.Orient((code & 3) + (code == 1 ? 4 : 0), code >= 4);
                EXPECT_EQ(Read(img), Spread(c.byCode[code], bpp))
                    << "format " << format << " code " << code << " source " << c.source[0].size() << "x"
                    << c.source.size();
                EXPECT_EQ(img.width, u32(c.byCode[code][0].size()));
            }
}

TEST(Orient, SubBytePixelsMatchBytePixels) {
    // The same values in 1/2/4-bit and in 8-bit images, odd sizes and more than one 64-pixel tile.
    struct Size {
        u32 w, h;
    };
    // 131 x 67 leaves three pixels beyond the 64-pixel tiles in both directions. With odd widths,
    // rows of 1-, 2- or 4-bit pixels also end inside a byte, so the handling of partial bytes is
    // covered.
    const u32 formats[] = {7, 8, 9};
    for (u32 format : formats)
        for (const Size s : {Size{13, 7}, Size{7, 13}, Size{131, 67}})
            for (u32 code = 1; code < 8; code++) {
                KelImage packed(s.w, s.h, format), bytes(s.w, s.h, PF_GRAY8);
                RandomRaw(packed, code);
                // The byte image receives the same raw values and serves as the reference: turning
                // it involves no shifting within bytes.
                for (u32 y = 0; y < s.h; y++)
                    for (u32 x = 0; x < s.w; x++)
                        bytes.SetPixel(i32(x), i32(y), packed.GetPixel(i32(x), i32(y)));
                packed.Orient(code & 3, code >= 4);
                bytes.Orient(code & 3, code >= 4);
                EXPECT_EQ(Read(packed), Read(bytes))
                    << "format " << format << " code " << code << " size " << s.w << "x" << s.h;
            }
}

TEST(Orient, CompositionsOnLargerImages) {
    // Four quarter turns give the start again; a quarter turn then a mirror is the transpose, and a
    // mirror then a flip is the half turn.
    const u32 formats[] = {PF_RGB24, PF_ARGB32, 27};
    for (u32 format : formats) {
        KelImage orig(150, 70, format);
        RandomRaw(orig, format);
        const Grid start = Read(orig);

        // Each sequence starts from its own copy, because Orient would otherwise change the
        // original for the checks that follow.
        KelImage img(orig, true);
        for (int i = 0; i < 4; i++) img.Orient(1, false);
        EXPECT_EQ(Read(img), start) << format;

        KelImage a(orig, true), b(orig, true);
        a.Orient(1, false);
        a.Orient(0, true);
        // Mirror, then three turns. Both routes take the pixel at (x, y) to (y, x), so the width
        // becomes the old height, 70.
        b.Orient(3, true);
        EXPECT_EQ(a.width, 70u);
        EXPECT_EQ(Read(a), Read(b)) << format;

        KelImage c(orig, true), d(orig, true);
        c.Orient(2, false);
        d.Orient(0, true);
        // With the mirror set, two turns amount to a top-bottom flip. Its mirror cancels the one
        // made just before, which leaves the plain half turn.
        d.Orient(2, true);
        EXPECT_EQ(Read(c), Read(d)) << format;
        // A quarter turn puts the source's bottom-left pixel at the top-left.
        KelImage e(orig, true);
        e.Orient(1, false);
        EXPECT_EQ(e.GetPixel64(0, 0), start[69][0]);
        EXPECT_EQ(e.GetPixel64(69, 149), start[0][149]);
        // After the turn, the pixel at (x, y) comes from source row 69 - x and column y, here row
        // 64 and column 100.
        EXPECT_EQ(e.GetPixel64(5, 100), start[64][100]);
    }
}

TEST(Orient, ViewsAreTurnedInPlaceOrCopied) {
    u32 mem[6] = {1, 2, 3, 4, 5, 6};
    {
        KelImage view(reinterpret_cast<u8*>(mem), 3, 2, PF_ARGB32);
        // A mirror keeps the size, so it is done directly in the caller's memory and the view goes
        // on pointing there.
        view.Orient(0, true);
        EXPECT_EQ(view.pixels, reinterpret_cast<u8*>(mem));
    }
    EXPECT_EQ(std::vector<u32>(mem, mem + 6), (std::vector<u32>{3, 2, 1, 6, 5, 4}));
    {
        // The second view starts from the rows already mirrored above, {3, 2, 1} and {6, 5, 4}. A
        // quarter turn changes the shape, so the image moves to a buffer of its own and the
        // caller's array must keep its contents.
        KelImage view(reinterpret_cast<u8*>(mem), 3, 2, PF_ARGB32);
        view.Orient(1, false);
        EXPECT_NE(view.buffer, nullptr);
        EXPECT_EQ(Read(view), (Grid{{6, 3}, {5, 2}, {4, 1}}));
    }
    EXPECT_EQ(std::vector<u32>(mem, mem + 6), (std::vector<u32>{3, 2, 1, 6, 5, 4}));
}

TEST(Convert, FormatChanges) {
    // Red 0x20, green 0x40, blue 0x80 and white at alpha 0x80, in each target's raw layout.
    struct Case {
        u32 format;
        u64 first, second;
    };
    const Case cases[] = {
        {PF_RGB24, 0x204080, 0xFFFFFF},
        {PF_BGR24, 0x804020, 0xFFFFFF},
        {PF_GRAY8, 0x45, 0xFF},
        {25, 0x202040408080, 0xFFFFFFFFFFFF},
        {27, 0xFFFF202040408080, 0x8080FFFFFFFFFFFF},
    };
    for (const Case& c : cases) {
        KelImage img(2, 1, PF_ARGB32);
        img.SetPixel(0, 0, 0xFF204080);
        // Colour is not scaled by alpha: targets without alpha must show this pixel as full white.
        // Format 27 keeps the alpha in its top 16 bits, widened by repeating the byte, 0x80 to
        // 0x8080.
        img.SetPixel(1, 0, 0x80FFFFFF);
        EXPECT_TRUE(img.ConvertFormat(c.format));
        EXPECT_EQ(img.format, c.format);
        // The row stride has to follow the new format too, or later pixel access would use the old
        // spacing.
        EXPECT_EQ(img.stride, i32(KelImage::DefaultStride(2, c.format)));
        EXPECT_EQ(img.GetPixel64(0, 0), c.first) << c.format;
        EXPECT_EQ(img.GetPixel64(1, 0), c.second) << c.format;
    }
}

TEST(Convert, SameSizeAndFormatMakesAnOwnCopy) {
    u32 mem[2] = {0xFF000001, 0xFF000002};
    KelImage view(reinterpret_cast<u8*>(mem), 2, 1, PF_ARGB32);
    // Asking for the format the view already has is not a no-op: it detaches the image from the
    // caller's memory. The write below must therefore leave mem unchanged.
    EXPECT_TRUE(view.ConvertFormat(PF_ARGB32));
    EXPECT_NE(view.buffer, nullptr);
    view.SetPixel(0, 0, 7);
    EXPECT_EQ(mem[0], 0xFF000001u);
    EXPECT_EQ(view.GetPixel(1, 0), 0xFF000002u);
}

TEST(Convert, SizeChangesResample) {
    // Mode 0 takes the nearest source pixel at each destination pixel's left and top edge.
    struct Case {
        u32 format;
        u64 a, b;
    };
    const Case cases[] = {{PF_ARGB32, 0xFF102030, 0x80405060}, {PF_RGB24, 0x102030, 0x405060}};
    for (const Case& c : cases) {
        KelImage img(2, 1, PF_ARGB32);
        img.SetPixel(0, 0, 0xFF102030);
        img.SetPixel(1, 0, 0x80405060);
        // Doubling the width maps columns 0 to 3 to source columns 0, 0, 1, 1, and the single
        // source row fills both new rows. Size and format change in the same call.
        EXPECT_TRUE(img.Convert(4, 2, c.format, 0, 0));
        EXPECT_EQ(img.width, 4u);
        EXPECT_EQ(img.height, 2u);
        EXPECT_EQ(Read(img), (Grid{{c.a, c.a, c.b, c.b}, {c.a, c.a, c.b, c.b}})) << c.format;
    }
    KelImage img(4, 2, PF_ARGB32);
    // The last hex digit holds the column and the one before it the row, so a result shows where
    // it was taken from.
    for (i32 x = 0; x < 4; x++) {
        img.SetPixel(x, 0, 0xFF000000u + u32(x));
        img.SetPixel(x, 1, 0xFF000010u + u32(x));
    }
    // Halving maps the new columns 0 and 1 to source columns 0 and 2 in row 0; averaging
    // neighbours would give other values.
    EXPECT_TRUE(img.Scale(2, 1, 0));
    EXPECT_EQ(Read(img), (Grid{{0xFF000000, 0xFF000002}}));
}

TEST(Convert, NothingWithoutPixels) {
    KelImage empty;
    // An image without pixels reports failure and stays without them. Orient has no result to
    // report, so the check is that it returns and leaves the width at 0.
    EXPECT_FALSE(empty.ConvertFormat(PF_ARGB32));
    EXPECT_EQ(empty.pixels, nullptr);
    empty.Orient(1, false);
    EXPECT_EQ(empty.width, 0u);
}
