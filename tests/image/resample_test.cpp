#include "image/kelimage.h"
#include "image/scaling_internal.h"
#include "scaling_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using scaling_test::FillRandom;
using scaling_test::FillRandomWithAlphaSteps;
using scaling_test::FirstDifference;
using scaling_test::MakeImage;

TEST(ResampleKernelWeight, Table) {
    // Worked out by hand from the kernel formulas (t = |d| / 65536, weight x 16384, truncated).
    struct Case {
        DrawMode kernel;
        i32 d;
        i32 weight;
    } cases[] = {
        {DM_KERNEL_BOX, 0, 16384},
        {DM_KERNEL_BOX, 32768, 16384}, // the half-way point belongs to the left tap
        {DM_KERNEL_BOX, -32768, 0},
        {DM_KERNEL_BOX, -32767, 16384},
        {DM_KERNEL_BOX, 32769, 0},
        {DM_KERNEL_LINEAR, 0, 16384},
        {DM_KERNEL_LINEAR, 32768, 8192},
        {DM_KERNEL_LINEAR, -16384, 12288},
        {DM_KERNEL_LINEAR, 65535, 0}, // (65536 - 65535) >> 2
        {DM_KERNEL_LINEAR, 65536, 0},
        {DM_KERNEL_LAGRANGE, 0, 16384},
        {DM_KERNEL_LAGRANGE, 16384, 13440}, // 105/128
        {DM_KERNEL_LAGRANGE, 32768, 9216},  // 9/16
        {DM_KERNEL_LAGRANGE, -32768, 9216},
        {DM_KERNEL_LAGRANGE, 65536, 0},     // both pieces are 0 at t = 1
        {DM_KERNEL_LAGRANGE, 98304, -1024}, // -1/16
        {DM_KERNEL_LAGRANGE, -98304, -1024},
        {DM_KERNEL_LAGRANGE, 131072, 0},
        {DM_KERNEL_BSPLINE, 0, 10922},     // 2/3
        {DM_KERNEL_BSPLINE, 16384, 10026}, // 235/384
        {DM_KERNEL_BSPLINE, 32768, 7850},  // 23/48
        {DM_KERNEL_BSPLINE, 65536, 2730},  // 1/6
        {DM_KERNEL_BSPLINE, 98304, 341},   // 1/48
        {DM_KERNEL_BSPLINE, -98304, 341},
        {DM_KERNEL_BSPLINE, 131072, 0},
        {0x80, 32768, 7850}, // every other kernel code is the B-spline
        {0xE0, 0, 10922},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kernel " << c.kernel << " d " << c.d);
        EXPECT_EQ(KelImage::ResampleKernelWeight(c.d, c.kernel), c.weight);
    }
}

constexpr u32 kA = 0xFF102030, kB = 0x80405060, kC = 0x00FF00FF, kD = 0xFFFFFFFF, kE = 0x01020304;

TEST(SampleKernel, TapsWeightsAndEdges) {
    KelImage img;
    MakeImage(img, 5, 1, PF_ARGB32, {kA, kB, kC, kD, kE});
    struct Case {
        i64 x;
        DrawMode mode;
        u32 expected;
    } cases[] = {
        {2 << 16, DM_KERNEL_BOX, kC},
        {(2 << 16) + 0x7FFF, DM_KERNEL_BOX, kC},
        {(2 << 16) + 0x8000, DM_KERNEL_BOX, kD}, // rounds half up
        {-(1 << 16), DM_KERNEL_BOX, kA},         // clamped
        {-(1 << 16), DM_KERNEL_BOX | DM_WRAP, kE},
        {6 << 16, DM_KERNEL_BOX, kE},
        {6 << 16, DM_KERNEL_BOX | DM_WRAP, kB},
        {-(7 << 16), DM_KERNEL_BOX | DM_WRAP, kD}, // -7 mod 5 = 3
        // Half-way between B and C: the mean of each channel, rounded down.
        {(1 << 16) + 0x8000, DM_KERNEL_LINEAR, 0x409F28AF},
        // A quarter of the way from C to D: (3c + d) / 4.
        {(2 << 16) + 0x4000, DM_KERNEL_LINEAR, 0x3FFF3FFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " mode " << c.mode);
        EXPECT_EQ(img.SampleKernel(c.x, 0, c.mode), c.expected);
    }
}

TEST(SampleKernel, CubicOvershootIsClampedPerChannel) {
    const u32 k = 0xFF000000, w = 0xFFFFFFFF;
    struct Case {
        std::initializer_list<u32> row;
        i64 x;
        u32 expected;
    } cases[] = {
        {{k, k, w, w, w}, (1 << 16) + 0x8000, 0xFF7F7F7F}, // 255 x (9216 - 1024) x 16 >> 18
        {{k, k, w, w, w}, (2 << 16) + 0x8000, w},          // 270 before the clamp
        {{w, w, k, k, k}, (2 << 16) + 0x8000, k},          // -16 before the clamp
    };
    for (const auto& c : cases) {
        KelImage img;
        MakeImage(img, 5, 1, PF_ARGB32, c.row);
        EXPECT_EQ(img.SampleKernel(c.x, 0, DM_KERNEL_LAGRANGE), c.expected);
    }
}

TEST(SampleKernel, BsplineWeightsSumBelowOne) {
    // The 16 truncated tap weights at an integral point add up to 262078 of 262144, so a flat
    // area loses a little: 255 -> 254, 128 -> 127.
    KelImage img(4, 4, PF_ARGB32);
    for (i32 y = 0; y < 4; y++)
        for (i32 x = 0; x < 4; x++) img.SetPixel(x, y, 0xFF808080);
    EXPECT_EQ(img.SampleKernel(1 << 16, 1 << 16, DM_KERNEL_BSPLINE), 0xFE7F7F7Fu);
}

TEST(SampleKernel, PositionsBeyond32767Pixels) {
    KelImage img(40002, 1, PF_ARGB32);
    for (i32 x = 0; x < 40002; x++) img.SetPixel(x, 0, 0xFF000000);
    img.SetPixel(40000, 0, 0xFF123456);
    EXPECT_EQ(img.SampleKernel(i64(40000) << 16, 0, DM_KERNEL_BOX), 0xFF123456u);
    EXPECT_EQ(img.SampleKernel((i64(40000) << 16) - 0x8000, 0, DM_KERNEL_BOX), 0xFF123456u);
    EXPECT_EQ(img.SampleKernel((i64(40001) << 16), 0, DM_KERNEL_BOX), 0xFF000000u);
}

TEST(ResampleBlitRect, TwoByTwoIntoFourByFourNearest) {
    // Each source pixel becomes a 2 x 2 block, in every pixel size that has a raw path and in one
    // that goes through the colour accessors (4-bit grey).
    struct Case {
        u32 format;
        u32 p[4];
    } cases[] = {
        {PF_ARGB32, {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00}},
        {PF_BGR24, {0x112233, 0x445566, 0x778899, 0xAABBCC}},
        {PF_GRAY8, {0x10, 0x20, 0x30, 0x40}},
        {9, {0x1, 0x7, 0xA, 0xF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        KelImage src, dst;
        MakeImage(src, 2, 2, c.format, {c.p[0], c.p[1], c.p[2], c.p[3]});
        ASSERT_TRUE(dst.Create(4, 4, c.format));
        src.ResampleBlit(dst, 0, 0, 4, 4, 0);
        for (i32 y = 0; y < 4; y++)
            for (i32 x = 0; x < 4; x++)
                EXPECT_EQ(dst.GetPixel(x, y), c.p[(y / 2) * 2 + x / 2]) << x << "," << y;
    }
}

TEST(ResampleBlitRect, DestinationClipping) {
    constexpr u32 kOld = 0xFFEEEEEE;
    struct Case {
        FloatRect rect;
        i32 dx;
        u32 dw;
        u32 expected[4];
    } cases[] = {
        {{0, 0, 4, 1}, -2, 4, {0xFF000003, 0xFF000004, kOld, kOld}},       // 1:1 moved left
        {{0, 0, 2, 1}, -1, 4, {0xFF000001, 0xFF000002, 0xFF000002, kOld}}, // enlarged: first sample at 0.5
        {{0, 0, 4, 1}, 2, 4, {kOld, kOld, 0xFF000001, 0xFF000002}},
        {{0, 0, 4, 1}, -4, 4, {kOld, kOld, kOld, kOld}}, // dx + dw = 0
        {{0, 0, 4, 1}, 4, 4, {kOld, kOld, kOld, kOld}},  // dx = width
        {{0, 0, 4, 1}, 0, 0, {kOld, kOld, kOld, kOld}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dw " << c.dw);
        KelImage src, dst;
        MakeImage(src, 4, 1, PF_ARGB32, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
        MakeImage(dst, 4, 1, PF_ARGB32, {kOld, kOld, kOld, kOld});
        src.ResampleBlitRect(c.rect, dst, c.dx, 0, c.dw, 1, 0);
        for (i32 x = 0; x < 4; x++) EXPECT_EQ(dst.GetPixel(x, 0), c.expected[x]) << "x " << x;
    }
}

TEST(ResampleBlitRect, WeightOf256OrMoreDrawsNothing) {
    for (u32 v : {256u, 257u, 300u, 511u}) {
        for (DrawMode kernel : {0u, u32(DM_KERNEL_LINEAR)}) {
            KelImage src, dst;
            MakeImage(src, 2, 1, PF_ARGB32, {0xFF0000FF, 0xFF00FF00});
            MakeImage(dst, 2, 1, PF_ARGB32, {0x12345678, 0x9ABCDEF0});
            src.ResampleBlit(dst, 0, 0, 2, 1, DrawWeight(v) | kernel);
            EXPECT_EQ(dst.GetPixel(0, 0), 0x12345678u) << v;
            EXPECT_EQ(dst.GetPixel(1, 0), 0x9ABCDEF0u) << v;
        }
    }
}

TEST(ResampleBlitRect, ThirtyTwoBitRulesOnTheNearestPixel) {
    // Worked by hand: s over d per channel with the blit's integer rules.
    struct Case {
        u32 srcFormat, dstFormat;
        DrawMode mode;
        u32 s, d, expected;
    } cases[] = {
        // alpha 0x80: p = 129; red 255 x 129 >> 8 = 128, blue 255 x 127 >> 8 = 126; d's alpha kept
        {PF_ARGB32, PF_ARGB32, DM_SRC_ALPHA, 0x80FF0000, 0xFF0000FF, 0xFF80007E},
        {PF_ARGB32, PF_ARGB32, DM_SRC_ALPHA, 0x00FF0000, 0x110000FF, 0x110000FF}, // alpha 0: untouched
        {PF_ARGB32, PF_RGB32, DM_SRC_ALPHA, 0xFF204060, 0x00000000, 0x00204060},  // put 256: all of s
        // op 1, weight 128: s halved (0x40, 0x20, 0x10), added, alpha 0
        {PF_ARGB32, PF_ARGB32, DM_ADD | DrawWeight(128), 0xFF804020, 0xFF101010, 0x00503020},
        {PF_ARGB32, PF_ARGB32, DM_ADD, 0xFFF08001, 0xFF2090FF, 0x00FFFFFF}, // saturated
        // weight 64 keeps a quarter of d in all four channels
        {PF_ARGB32, PF_ARGB32, DrawWeight(64), 0x00FF0000, 0xFF0000FF, 0x3FBF003F},
        // the RGB32 source has no alpha: DM_SRC_ALPHA is not used, the raw value is copied
        {PF_RGB32, PF_ARGB32, DM_SRC_ALPHA, 0x00102030, 0xFFFFFFFF, 0x00102030},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << std::hex << c.mode << " s " << c.s);
        KelImage src, dst;
        MakeImage(src, 1, 1, c.srcFormat, {c.s});
        MakeImage(dst, 2, 2, c.dstFormat, {c.d, c.d, c.d, c.d});
        src.ResampleBlit(dst, 0, 0, 2, 2,
                         c.mode); // enlarged: each destination pixel reads the one source pixel
        for (i32 y = 0; y < 2; y++)
            for (i32 x = 0; x < 2; x++) EXPECT_EQ(dst.GetPixel(x, y), c.expected);
    }
}

TEST(ResampleBlitRect, OneToOneAgreesWithBlitRect) {
    // At scale 1 the nearest pixel is the pixel, so the 32-bit rules must match the blit's own.
    const DrawMode modes[] = {DM_COPY,
                              DM_SRC_ALPHA,
                              DM_ADD,
                              DM_ADD | DM_SRC_ALPHA,
                              DrawWeight(77),
                              DrawWeight(77) | DM_ADD,
                              DrawWeight(77) | DM_SRC_ALPHA,
                              DrawWeight(200) | DM_ADD | DM_SRC_ALPHA};
    const u32 pairs[][2] = {{PF_ARGB32, PF_ARGB32}, {PF_ARGB32, PF_RGB32}, {PF_RGB32, PF_ARGB32}};
    for (const auto& pair : pairs) {
        for (DrawMode mode : modes) {
            SCOPED_TRACE(testing::Message() << pair[0] << " -> " << pair[1] << " mode " << std::hex << mode);
            KelImage src(23, 9, pair[0]), viaBlit(23, 9, pair[1]), viaResample(23, 9, pair[1]);
            FillRandomWithAlphaSteps(src, 1);
            FillRandom(viaBlit, 2);
            FillRandom(viaResample, 2);
            src.Blit(viaBlit, 0, 0, mode);
            src.ResampleBlit(viaResample, 0, 0, 23, 9, mode);
            EXPECT_EQ(FirstDifference(viaResample, viaBlit), "");
        }
    }
}

TEST(ResampleBlitRect, SourcesWiderThan32767Pixels) {
    // 70000 x 65536 does not fit 32 bits: the step per destination pixel must.
    KelImage src(70000, 1, PF_ARGB32), dst(2, 1, PF_ARGB32);
    for (i32 x = 0; x < 70000; x++) src.SetPixel(x, 0, 0xFF000000 | u32(x));
    src.ResampleBlit(dst, 0, 0, 2, 1, 0);
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(dst.GetPixel(1, 0), 0xFF000000u | 35000);
    // Clipped from the left: the start moves by one whole step.
    src.ResampleBlit(dst, -1, 0, 3, 1, 0);
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFF000000u | 23333); // 70000 * 65536 / 3 per step
}

struct FastCase {
    u32 srcFormat, dstFormat;
    DrawMode mode;
    FloatRect rect; // width -1: the whole source
    i32 dx, dy;
    u32 dw, dh;
};

TEST(ResampleBlitRect, RowLoopsMatchThePlainForm) {
    const FloatRect whole;
    const FastCase cases[] = {
        // raw nearest in every pixel size, enlarging and reducing
        {PF_ARGB32, PF_ARGB32, 0, whole, 0, 0, 80, 50},
        {PF_ARGB32, PF_ARGB32, 0, whole, 0, 0, 11, 7},
        {PF_RGB32, PF_ARGB32, DM_SRC_ALPHA, whole, 2, 1, 50, 30},
        {PF_BGR24, PF_BGR24, 0, whole, -3, -2, 41, 29},
        {PF_GRAY8, PF_GRAY8, DM_WRAP, whole, 1, 1, 19, 45},
        {18, 18, 0, whole, 0, 0, 60, 11},
        {25, 25, 0, whole, 0, 0, 45, 33},
        {27, 26, 0, whole, 5, 5, 45, 33},
        // the 32-bit rules
        {PF_ARGB32, PF_ARGB32, DM_SRC_ALPHA, whole, 0, 0, 80, 50},
        {PF_ARGB32, PF_RGB32, DM_SRC_ALPHA | DM_ADD, whole, -7, 0, 80, 50},
        {PF_ARGB32, PF_ARGB32, DM_ADD | DrawWeight(90), whole, 0, -4, 30, 20},
        {PF_RGB32, PF_RGB32, DrawWeight(1), whole, 0, 0, 33, 12},
        // colours through the accessors or straight from 32-bit rows, written straight or by DrawPixel
        {PF_ARGB32, PF_BGR24, 0, whole, 0, 0, 70, 40},
        {PF_ARGB32, PF_RGB24, 0, whole, 0, 0, 70, 40},
        {PF_RGB32, PF_BGR24, 0, whole, -5, 0, 70, 40},
        {PF_ARGB32, PF_GRAY8, 0, whole, 0, 0, 70, 40},
        {PF_ARGB32, PF_BGR24, DM_SRC_ALPHA, whole, 0, 0, 70, 40},
        {25, PF_ARGB32, 0, whole, 0, 0, 70, 40},
        {PF_CMYK32, PF_CMYK32, DM_ADD, whole, 0, 0, 50, 30},
        {9, 9, 0, whole, 0, 0, 50, 30},
        // kernels
        {PF_ARGB32, PF_ARGB32, DM_KERNEL_BOX | 0x80, whole, 0, 0, 80, 50},
        {PF_ARGB32, PF_ARGB32, DM_KERNEL_LINEAR, whole, 0, 0, 80, 50},
        {PF_ARGB32, PF_ARGB32, DM_KERNEL_LAGRANGE, whole, 0, 0, 80, 50},
        {PF_ARGB32, PF_ARGB32, DM_KERNEL_BSPLINE, whole, 0, 0, 80, 50},
        {PF_ARGB32, PF_ARGB32, DM_KERNEL_BSPLINE | DM_WRAP, whole, -9, -9, 80, 50},
        {PF_ARGB32, PF_ARGB32, DM_KERNEL_LAGRANGE | DM_SRC_ALPHA | DrawWeight(50), whole, 0, 0, 80, 50},
        {PF_RGB32, PF_BGR24, DM_KERNEL_LAGRANGE, whole, 0, 0, 17, 9},
        {PF_RGB32, PF_ARGB32, DM_KERNEL_LINEAR | DM_ADD, whole, 3, 3, 90, 10},
        {PF_BGR24, PF_ARGB32, DM_KERNEL_LINEAR, whole, 0, 0, 60, 40},
        // fractional, shifted and out-of-range source rectangles
        {PF_ARGB32, PF_ARGB32, 0, {3.3f, 2.7f, 20.5f, 11.25f}, -5, 3, 40, 30},
        {PF_ARGB32, PF_BGR24, DM_KERNEL_LAGRANGE, {3.3f, 2.7f, 20.5f, 11.25f}, -5, 3, 40, 30},
        {PF_ARGB32, PF_ARGB32, 0, {30, 15, 20, 20}, 0, 0, 40, 30},
        {PF_ARGB32, PF_ARGB32, DM_KERNEL_LINEAR, {-3.5f, -2, 20, 20}, 0, 0, 40, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.srcFormat << " -> " << c.dstFormat << " mode " << std::hex << c.mode << std::dec
                     << " " << c.dw << "x" << c.dh << " at " << c.dx << "," << c.dy);
        KelImage src(37, 23, c.srcFormat), fast(60, 40, c.dstFormat), plain(60, 40, c.dstFormat);
        FillRandom(src, 11);
        if (c.srcFormat == PF_ARGB32) FillRandomWithAlphaSteps(src, 12);
        FillRandom(fast, 13);
        FillRandom(plain, 13);
        const FloatRect rect = c.rect.w < 0 ? FloatRect(0, 0, 37, 23) : c.rect;
        src.ResampleBlitRect(rect, fast, c.dx, c.dy, c.dw, c.dh, c.mode);
        scaling::ResampleBlitRectPlain(src, rect, plain, c.dx, c.dy, c.dw, c.dh, c.mode);
        EXPECT_EQ(FirstDifference(fast, plain), "");
    }
}

TEST(ScaleImageInto, AveragesOnlyWhenSmallerBothWays) {
    // 4 x 4 -> 2 x 2 averages 2 x 2 blocks; 4 x 2 -> 2 x 4 is not smaller both ways and samples.
    KelImage src;
    MakeImage(src, 4, 4, PF_ARGB32,
              {0xFF000000, 0xFF000004, 0xFF000010, 0xFF000020, //
               0xFF000008, 0xFF00000C, 0xFF000030, 0xFF000040, //
               0xFF800000, 0xFF800000, 0xFF000000, 0xFF000000, //
               0xFF000000, 0xFF000000, 0xFF000000, 0xFF000001});
    KelImage small(2, 2, PF_ARGB32);
    KelImage::ScaleImageInto(src, small);
    EXPECT_EQ(small.GetPixel(0, 0), 0xFF000006u);
    EXPECT_EQ(small.GetPixel(1, 0), 0xFF000028u);
    EXPECT_EQ(small.GetPixel(0, 1), 0xFF400000u);
    EXPECT_EQ(small.GetPixel(1, 1), 0xFF000000u); // 1 / 4 rounds down

    KelImage wide;
    MakeImage(wide, 4, 2, PF_ARGB32,
              {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, //
               0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008});
    KelImage tall(2, 4, PF_ARGB32);
    KelImage::ScaleImageInto(wide, tall);
    const u32 expected[4][2] = {{1, 3}, {1, 3}, {5, 7}, {5, 7}};
    for (i32 y = 0; y < 4; y++)
        for (i32 x = 0; x < 2; x++)
            EXPECT_EQ(tall.GetPixel(x, y), 0xFF000000u | expected[y][x]) << x << "," << y;
}

} // namespace
