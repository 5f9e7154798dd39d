/*
 * Checks the two ways of reading pixels through an accessor: a whole rectangle copied into a
 * vector, and a single pixel at fractional coordinates. Positions outside the picture follow the
 * edge mode set for each axis.
 */
#include "gfxlib/filters/common/rectpixels.h"

#include "../filterrun.h"
#include "gfxlib/accessor.h"

#include <gtest/gtest.h>

namespace {

TEST(RectPixels, ReadsTheRectangleWithTheEdgeModes) {
    const Picture p = RandomPicture(5, 6, 4, 0xFFFFFFFFu);
    auto img = ToImage(p);
    KelImageAccessor in(img.get(), 0);
    in.xEdgeMode = EDGE_CLAMP;
    in.yEdgeMode = EDGE_WRAP;
    const IntRect r(-2, 1, 9, 6);
    in.Request(r, nullptr);
    std::vector<u32> out;
    ASSERT_TRUE(ReadRectPixels(&in, r, nullptr, out));
    ASSERT_EQ(out.size(), size_t(9 * 6));
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++) {
            // The remainder alone is enough for wrapping because r.y + y is never negative here.
            const int sx = std::clamp(r.x + x, 0, p.w - 1), sy = (r.y + y) % p.h;
            ASSERT_EQ(out[size_t(y * r.w + x)], p.at(sx, sy)) << x << "," << y;
        }
    // The vector still holds the 54 pixels of the first read, so this shows that an empty
    // rectangle both returns false and clears it.
    EXPECT_FALSE(ReadRectPixels(&in, IntRect(0, 0, 0, 3), nullptr, out));
    EXPECT_TRUE(out.empty());
    in.Release(nullptr);
}

TEST(RectPixels, PixelValueTruncatesTheCoordinates) {
    const Picture p = RandomPicture(6, 5, 5, 0xFFFFFFFFu);
    auto img = ToImage(p);
    KelImageAccessor in(img.get(), 0);
    EXPECT_EQ(GetPixelValue(&in, 2.9, 3.99), p.at(2, 3));
    EXPECT_EQ(GetPixelValue(&in, 0, 0), p.at(0, 0));
    in.xEdgeMode = EDGE_CLAMP;
    // 7.5 is cut to 7, which lies past the last column, and is clamped to column 4.
    EXPECT_EQ(GetPixelValue(&in, 7.5, 1), p.at(4, 1));
}

} // namespace
