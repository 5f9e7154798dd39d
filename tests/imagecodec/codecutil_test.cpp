#include "imagecodec/codecutil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FindNearestPixelFormat, ChoosesByKindThenWidth) {
    const u32 tiff[] = {10, 19, 22, 23, 11, 24, 27, 28};
    const u32 png[] = {10, 11, 19, 20, 22, 25, 27};
    const u32 jpeg[] = {10, 19, 23};
    const u32 bmp[] = {10, 20, 21, 22};
    const u32 tga[] = {10, 20, 21, 22};
    struct Case {
        const u32* list;
        u32 count;
        u32 wanted;
        u32 expected;
    } cases[] = {
        {jpeg, 3, 11, 10}, {tga, 4, 25, 20},  {jpeg, 3, 22, 19}, {png, 7, 21, 19}, {tiff, 8, 21, 19},
        {bmp, 4, 21, 21},  {png, 7, 5, 19},   {tiff, 8, 7, 10},  {png, 7, 22, 22}, {bmp, 4, 22, 22},
        {tga, 4, 22, 22},  {jpeg, 3, 21, 19}, {jpeg, 3, 28, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wanted " << c.wanted);
        EXPECT_EQ(FindNearestPixelFormat(c.list, c.count, c.wanted), c.expected);
    }
    EXPECT_EQ(FindNearestPixelFormat(jpeg, 0, 10), 0u);
}

TEST(FindNearestPixelFormat, TiesGoToTheEarlierCandidate) {
    const u32 a[] = {20, 19};
    const u32 b[] = {19, 20};
    EXPECT_EQ(FindNearestPixelFormat(a, 2, 21), 20u);
    EXPECT_EQ(FindNearestPixelFormat(b, 2, 21), 19u);
}

TEST(ReverseSubBytePixels, ReversesGroupsInsideEachByte) {
    struct Case {
        u8 in;
        u32 bits;
        bool invert;
        u8 out;
    } cases[] = {
        {0x80, 1, false, 0x01}, {0xE4, 2, false, 0x1B}, {0x12, 4, false, 0x21}, {0x5A, 8, false, 0x5A},
        {0x80, 1, true, 0xFE},  {0x12, 4, true, 0xDE},  {0xB1, 1, false, 0x8D}, {0x00, 8, true, 0xFF},
    };
    for (const Case& c : cases) {
        u8 bytes[3] = {c.in, c.in, c.in};
        ReverseSubBytePixels(bytes, 2, c.bits, c.invert);
        EXPECT_EQ(bytes[0], c.out) << int(c.in) << " bits " << c.bits;
        EXPECT_EQ(bytes[1], c.out);
        EXPECT_EQ(bytes[2], c.in) << "beyond count";
    }
    u8 b = 0x80;
    ReverseSubBytePixels(&b, 1, 1);
    EXPECT_EQ(b, 0x01);
}

TEST(CalcOptimalDpi, CompletesMissingValues) {
    struct Case {
        double x, y, ex, ey;
    } cases[] = {
        {0.5, 72, 72, 72},    {0, 0, 96, 96},     {300, 0, 300, 300},
        {300, 200, 300, 200}, {0.9, 0.2, 96, 96}, {NAN, 150, 150, 150},
    };
    for (const Case& c : cases) {
        double x = c.x, y = c.y;
        ImageCodec::CalcOptimalDpi(x, y);
        EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
    }
}

} // namespace
