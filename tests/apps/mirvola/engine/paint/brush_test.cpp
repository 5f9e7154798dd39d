/*
 * Tests how a brush set turns a type, a size and an opacity into a square 8-bit mask, where 255
 * paints fully and 0 not at all. Types 0 to 4 are generated shapes, types from 5 on are images
 * added by the caller in the order they came, and a type outside both ranges gives the circle. The
 * expected values pin down the soft edge, the rounding and the row stride. Make and MakeForEngine
 * return a reference, and the tests read or copy the result before they ask the same set for
 * another brush.
 */
#include "engine/paint/brushset.h"

#include "image/kelimage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Goes through Row, so the stride is taken care of. Here x counts bytes, which makes the helper
// right for one-byte formats alone.
u8 At(const KelImage& img, u32 x, u32 y) {
    return img.Row(i32(y))[x];
}

u32 NonZeroInRow(const KelImage& img, u32 y) {
    u32 n = 0;
    for (u32 x = 0; x < img.width; ++x) n += At(img, x, y) != 0;
    return n;
}

u32 NonZeroInColumn(const KelImage& img, u32 x) {
    u32 n = 0;
    for (u32 y = 0; y < img.height; ++y) n += At(img, x, y) != 0;
    return n;
}

// Packs the rows without their padding, so pixel x,y is at y * width + x and two brushes can be
// compared whole.
std::vector<u8> Pixels(const KelImage& img) {
    std::vector<u8> v;
    for (u32 y = 0; y < img.height; ++y)
        for (u32 x = 0; x < img.width; ++x) v.push_back(At(img, x, y));
    return v;
}

TEST(BrushSoftEdge, GrowsWithTheSize) {
    struct Case {
        int size;
        // From size 3 to 20 the values fit size x size / 50, as 10 gives 2.0, and from 20 on 0.4 x
        // size, as 121 gives 48.4. Both give 8.0 at 20, so there is no jump. Sizes up to 2,
        // negative ones included, have no soft edge.
        double edge;
    } cases[] = {{-3, 0.0}, {1, 0.0}, {2, 0.0}, {3, 0.18}, {10, 2.0}, {19, 7.22}, {20, 8.0}, {121, 48.4}};
    for (const Case& c : cases) EXPECT_NEAR(BrushSet::SoftEdge(c.size), c.edge, 1e-9) << c.size;
}

TEST(GeneratedBrush, CircleOfSize121FadesOverItsSoftEdge) {
    BrushSet set;
    const KelImage& b = set.Make(0, 121, 1.0f);
    ASSERT_EQ(b.width, 121u);
    ASSERT_EQ(b.height, 121u);
    ASSERT_EQ(b.format, u32(PF_GRAY8));
    struct Case {
        u32 x;
        // With a soft edge of 48.4, x 5 lies 5 pixels inside the rim, and 5 / 48.4 x 255 is about
        // 26. At x 50 the distance from the rim exceeds the soft edge, so the value stays at 255.
        u8 value;
    } row60[] = {{0, 0}, {5, 26}, {10, 52}, {20, 105}, {30, 158}, {40, 211}, {50, 255}, {60, 255}};
    for (const Case& c : row60) EXPECT_EQ(At(b, c.x, 60), c.value) << "x " << c.x;
    // The centre lies at 60.5, between pixels, so the first row and column stay empty.
    EXPECT_EQ(NonZeroInRow(b, 0), 0u);
    EXPECT_EQ(NonZeroInColumn(b, 0), 0u);
    // Every column but the first.
    EXPECT_EQ(NonZeroInRow(b, 60), 120u);
}

TEST(GeneratedBrush, SmallSizesWholeImages) {
    BrushSet set;
    struct Case {
        int size;
        // For size 5 the centre is at 2.5, and the pixel at 1,1 lies 2.12 away from it, so 0.38
        // inside the radius. Over a soft edge of 0.5 that gives 193, the value at the four corners
        // of the painted part.
        std::vector<u8> pixels;
    } cases[] = {
        {1, {255}},
        {2, {0, 0, 0, 255}},
        {3, {0, 0, 0, 0, 255, 255, 0, 255, 255}},
        {5, {0,   0,   0, 0,   0,   0,   193, 255, 255, 193, 0,   255, 255,
             255, 255, 0, 255, 255, 255, 255, 0,   193, 255, 255, 193}},
    };
    for (const Case& c : cases) {
        const KelImage& b = set.Make(0, c.size, 1.0f);
        ASSERT_EQ(b.width, u32(c.size));
        ASSERT_EQ(b.height, u32(c.size));
        EXPECT_EQ(Pixels(b), c.pixels) << "size " << c.size;
    }
}

TEST(GeneratedBrush, OnePixelBrushIgnoresOpacityAndTheShape) {
    BrushSet set;
    for (int type = 0; type < BrushSet::kGeneratedCount; ++type)
        for (float o : {0.0f, 0.3f, 1.0f}) {
            const KelImage& b = set.Make(type, 1, o);
            ASSERT_EQ(b.width, 1u);
            // Even opacity 0 leaves the single pixel at 255.
            EXPECT_EQ(At(b, 0, 0), 255) << type << " " << o;
        }
}

TEST(GeneratedBrush, OpacityScalesEveryPixel) {
    BrushSet set;
    struct Case {
        float opacity;
        u8 centre, edge;
    } cases[] = {{1.0f, 255, 26}, {0.5f, 127, 13}, {0.0f, 0, 0}, {2.0f, 255, 26}, {-1.0f, 0, 0}};
    for (const Case& c : cases) {
        const KelImage& b = set.Make(0, 121, c.opacity);
        EXPECT_EQ(At(b, 60, 60), c.centre) << c.opacity;
        EXPECT_EQ(At(b, 5, 60), c.edge) << c.opacity;
    }
}

TEST(GeneratedBrush, EllipsesAreFlatAndTurned) {
    BrushSet set;
    std::vector<u8> lying, standing, rising, falling;
    {
        const KelImage& b = set.Make(1, 121, 1.0f);
        // The ellipse is 36 pixels thick at its middle column and 120 long in the row below.
        EXPECT_EQ(NonZeroInColumn(b, 60), 36u);
        EXPECT_EQ(NonZeroInRow(b, 60), 120u);
        lying = Pixels(b);
    }
    {
        const KelImage& b = set.Make(2, 121, 1.0f);
        // Rising: long from bottom left to top right, short the other way.
        EXPECT_EQ(At(b, 40, 80), 169);
        // Rows count downwards, so 40,80 is at the bottom left on the long axis, while 80,80 at
        // the bottom right is outside the shape.
        EXPECT_EQ(At(b, 70, 70), 82);
        EXPECT_EQ(At(b, 80, 80), 0);
        rising = Pixels(b);
    }
    standing = Pixels(set.Make(3, 121, 1.0f));
    falling = Pixels(set.Make(4, 121, 1.0f));
    for (u32 y = 0; y < 121; ++y) {
        for (u32 x = 0; x < 121; ++x) {
            // The standing ellipse is the lying one with x and y exchanged.
            ASSERT_EQ(lying[y * 121 + x], standing[x * 121 + y]) << x << "," << y;
            // The mirror runs about the centre at 60.5, so column x pairs with 121 - x: 1 with
            // 120, 60 with 61. Column 0 would pair with 121, which is past the end of the row, and
            // is left out.
            if (x > 0) {
                ASSERT_EQ(rising[y * 121 + x], falling[y * 121 + (121 - x)]) << x << "," << y;
            }
        }
    }
}

TEST(GeneratedBrush, SizeAndRowStrideAsServedToTheWindow) {
    BrushSet set;
    struct Case {
        int size;
        u32 side;
        i32 stride;
    } cases[] = {{120, 120, 120}, {121, 121, 124}, {1, 1, 4}, {7, 7, 8}};
    for (const Case& c : cases) {
        const KelImage& b = set.MakeForEngine(0, c.size, 100);
        EXPECT_EQ(b.width, c.side) << c.size;
        EXPECT_EQ(b.height, c.side) << c.size;
        EXPECT_EQ(b.stride, c.stride) << c.size;
        EXPECT_EQ(b.format, u32(PF_GRAY8));
    }
}

TEST(GeneratedBrush, SizesThatCannotBeMadeGiveAnEmptyBrush) {
    BrushSet set;
    // Too large a size is treated like zero or a negative one: the caller gets an 8-bit image
    // without pixels and must check HasPixels before reading it.
    for (int size : {0, -1, -1000, 40000, 2147483647}) {
        const KelImage& b = set.Make(0, size, 1.0f);
        EXPECT_FALSE(b.HasPixels()) << size;
        EXPECT_EQ(b.format, u32(PF_GRAY8));
    }
    // A usable size afterwards is made as usual.
    EXPECT_EQ(At(set.Make(0, 5, 1.0f), 1, 1), 193);
}

TEST(GeneratedBrush, TypesOutsideTheSetMakeTheCircle) {
    BrushSet set;
    const std::vector<u8> circle = Pixels(set.Make(0, 31, 1.0f));
    // Type 5 would be the first added brush, but this set has none, so it falls back to the circle
    // as well.
    for (int type : {-1, 5, 99}) EXPECT_EQ(Pixels(set.Make(type, 31, 1.0f)), circle) << type;
}

TEST(GeneratedBrush, OpacityPercentIsAFraction) {
    BrushSet set;
    EXPECT_EQ(Pixels(set.MakeForEngine(2, 40, 50)), Pixels(set.Make(2, 40, 0.5f)));
    EXPECT_EQ(At(set.MakeForEngine(0, 121, 50), 60, 60), 127);
}

TEST(AddedBrush, DarkPaintsAndWhiteDoesNotInEveryFormat) {
    struct Case {
        u32 format;
        u32 dark, light, grey; // ARGB
        u8 darkValue, lightValue, greyValue;
    } cases[] = {
        {PF_ARGB32, 0xFF000000u, 0xFFFFFFFFu, 0x00102030u, 255, 0, 223},
        {PF_RGB24, 0xFF000000u, 0xFFFFFFFFu, 0xFF102030u, 255, 0, 223},
        {PF_GRAY8, 0xFF000000u, 0xFFFFFFFFu, 0xFF404040u, 255, 0, 191},
    };
    for (const Case& c : cases) {
        KelImage src(3, 1, c.format);
        src.SetPixelARGB(0, 0, c.dark);
        src.SetPixelARGB(1, 0, c.light);
        src.SetPixelARGB(2, 0, c.grey);
        BrushSet set;
        EXPECT_EQ(set.Count(), 5);
        ASSERT_TRUE(set.AddBrush(src));
        EXPECT_EQ(set.Count(), 6);
        // Added counts from 0 among the added brushes, whereas Make reaches the same brush as type
        // 5.
        const KelImage* b = set.Added(0);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->format, u32(PF_GRAY8));
        ASSERT_EQ(b->width, 3u);
        EXPECT_EQ(At(*b, 0, 0), c.darkValue) << c.format;
        EXPECT_EQ(At(*b, 1, 0), c.lightValue) << c.format;
        EXPECT_EQ(At(*b, 2, 0), c.greyValue) << c.format;
    }
}

TEST(AddedBrush, ImagesWithoutPixelsAreRefused) {
    BrushSet set;
    KelImage empty(PF_ARGB32);
    EXPECT_FALSE(set.AddBrush(empty));
    KelImage unknown(2, 2, PF_ARGB32);
    // This image has pixels, but its format is none the set can read, so it is refused too.
    unknown.format = 0;
    EXPECT_FALSE(set.AddBrush(unknown));
    EXPECT_EQ(set.Count(), 5);
    EXPECT_EQ(set.Added(0), nullptr);
}

TEST(AddedBrush, ResampledByNearestNeighbourAndScaledByOpacity) {
    BrushSet set;
    KelImage src(2, 2, PF_ARGB32);
    src.SetPixelARGB(0, 0, 0xFF000000u); // 255
    src.SetPixelARGB(1, 0, 0xFFFFFFFFu); // 0
    src.SetPixelARGB(0, 1, 0xFFFFFFFFu); // 0
    src.SetPixelARGB(1, 1, 0xFF7F7F7Fu); // 128
    ASSERT_TRUE(set.AddBrush(src));
    struct Case {
        int size;
        float opacity;
        std::vector<u8> pixels;
    } cases[] = {
        {4, 1.0f, {254, 254, 0, 0, 254, 254, 0, 0, 0, 0, 127, 127, 0, 0, 127, 127}},
        // Steps of 2/3 pixel: source columns 0, 0, 1.
        {3, 1.0f, {254, 254, 0, 254, 254, 0, 0, 0, 127}},
        {2, 0.5f, {126, 0, 0, 63}},
        {1, 1.0f, {254}},
    };
    for (const Case& c : cases) {
        const KelImage& b = set.Make(5, c.size, c.opacity);
        ASSERT_EQ(b.width, u32(c.size));
        EXPECT_EQ(Pixels(b), c.pixels) << c.size << " " << c.opacity;
    }
    // Size 0 gives an empty brush for added types as well.
    EXPECT_FALSE(set.Make(5, 0, 1.0f).HasPixels());
}

TEST(AddedBrush, BrushesKeepTheirOrder) {
    BrushSet set;
    KelImage black(1, 1, PF_ARGB32), white(1, 1, PF_ARGB32);
    black.SetPixelARGB(0, 0, 0xFF000000u);
    white.SetPixelARGB(0, 0, 0xFFFFFFFFu);
    ASSERT_TRUE(set.AddBrush(black));
    ASSERT_TRUE(set.AddBrush(white));
    EXPECT_EQ(set.Count(), 7);
    // 254 comes from the black image and 0 from the white one, so exchanged types would show at
    // once.
    EXPECT_EQ(At(set.Make(5, 2, 1.0f), 0, 0), 254);
    EXPECT_EQ(At(set.Make(6, 2, 1.0f), 0, 0), 0);
    // Past the added ones the circle is made again.
    EXPECT_EQ(At(set.Make(7, 2, 1.0f), 1, 1), 255);
}

} // namespace
