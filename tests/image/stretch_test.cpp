#include "image/kelimage.h"
#include "image/scaling_internal.h"
#include "scaling_test_support.h"

#include <gtest/gtest.h>

namespace {

using scaling_test::FillRandom;
using scaling_test::FillRandomWithAlphaSteps;
using scaling_test::FirstDifference;
using scaling_test::MakeImage;

TEST(SampleArea, CoverageWeightedMeans) {
    KelImage img;
    MakeImage(img, 3, 2, PF_ARGB32,
              {0x80102030, 0x40302010, 0xFF0000FF, //
               0x00FFFFFF, 0x20406080, 0x11223344});
    struct Case {
        u32 x, y, w, h;
        u32 expected;
    } cases[] = {
        {0, 0, 1024, 1024, 0x80102030},    // exactly one pixel
        {512, 0, 1024, 1024, 0x60202020},  // half of (0,0) and half of (1,0)
        {0, 0, 2048, 1024, 0x60202020},    // both whole
        {256, 0, 1024, 1024, 0x70182028},  // 3/4 of (0,0), 1/4 of (1,0)
        {0, 512, 1024, 1024, 0x40878F97},  // half rows
        {0, 256, 1024, 1024, 0x604B5763},  // 3/4 of row 0, 1/4 of row 1
        {1024, 0, 2048, 2048, 0x5C242C74}, // a 2 x 2 block
        {0, 0, 32, 32, 0x80102030},        // tiny, but the total weight still comes to 1
        {0, 0, 1, 1, 0x00000000},          // total weight truncated to 0: every sum is 0 as well
        {3072, 0, 1024, 1024, 0xFF0000FF}, // one column past the image reads the last column
        {2560, 1536, 1024, 1024, 0x11223344},
        {0, 0, 0, 1024, 0},
        {0, 0, 1024, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        EXPECT_EQ(img.SampleArea(c.x, c.y, c.w, c.h), c.expected);
    }
}

TEST(SampleArea, ReciprocalMeanEqualsIntegerDivision) {
    // The multiply by 1 / t must floor exactly like s / t, also where the reciprocal is inexact
    // (49 x (1 / 49) is just below 1 in double precision) and at the edges of its range.
    auto expected = [](u64 s, u64 t) { return u32(s / t > 255 ? 255 : s / t); };
    for (u64 t = 1; t <= 3000; t++) {
        const double inv = 1.0 / double(t);
        for (u64 k = 0; k <= 257; k++) {
            for (u64 s : {k * t, k * t + 1, k * t + t - 1}) {
                ASSERT_EQ(scaling::FloorMean255(s, t, inv), expected(s, t)) << s << " / " << t;
            }
        }
    }
    const u64 big[] = {(u64(1) << 44) - 1, u64(1) << 44, u64(1) << 50};
    for (u64 t : big) {
        for (u64 s : {100 * t - 1, 100 * t, 255 * t + 7}) {
            EXPECT_EQ(scaling::FloorMean255(s, t, 1.0 / double(t)), expected(s, t)) << s << " / " << t;
        }
    }
}

TEST(SampleArea, Rgb32ReadsAsOpaque) {
    KelImage img;
    MakeImage(img, 2, 1, PF_RGB32, {0x00102030, 0x12304050});
    EXPECT_EQ(img.SampleArea(0, 0, 2048, 1024), 0xFF203040u);
}

// 200 x 100 tiled with black, blue / green, red: every 2 x 2 block holds one of each.
void MakeQuadPattern(KelImage& img, u32 format, u32 alpha) {
    ASSERT_TRUE(img.Create(200, 100, format));
    const u32 quad[2][2] = {{0x000000, 0x0000FF}, {0x00FF00, 0xFF0000}};
    for (i32 y = 0; y < 100; y++)
        for (i32 x = 0; x < 200; x++) img.SetPixel(x, y, quad[y & 1][x & 1] | alpha << 24);
}

TEST(StretchBlitRect, PathChoiceByFactor) {
    struct Probe {
        i32 x, y;
        u32 expected;
    };
    struct Case {
        u32 format;
        u32 alpha;
        u32 dw, dh;
        Probe probes[2];
    } cases[] = {
        // 2 x 2 and 4 x 4 means: 255 / 4 and 1020 / 16 both round down to 0x3F
        {PF_ARGB32, 0xFF, 100, 50, {{0, 0, 0xFF3F3F3F}, {99, 49, 0xFF3F3F3F}}},
        {PF_ARGB32, 0xFF, 50, 25, {{0, 0, 0xFF3F3F3F}, {49, 24, 0xFF3F3F3F}}},
        // 200 / 70 source pixels per destination pixel: columns and rows weighted 1024, 1024, 877
        // for (0, 0); 147, 1024, 1024, 731 across for (1, 0)
        {PF_ARGB32, 0xFF, 70, 35, {{0, 0, 0xFF1F3A3A}, {1, 0, 0xFF352363}}},
        // The means work on the raw words, so the unused byte of RGB32 is averaged as it is; area
        // averaging reads colours, which are opaque.
        {PF_RGB32, 0x00, 100, 50, {{0, 0, 0x003F3F3F}, {99, 49, 0x003F3F3F}}},
        {PF_RGB32, 0x00, 50, 25, {{0, 0, 0x003F3F3F}, {49, 24, 0x003F3F3F}}},
        {PF_RGB32, 0x00, 70, 35, {{0, 0, 0xFF1F3A3A}, {1, 0, 0xFF352363}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " into " << c.dw << "x" << c.dh);
        KelImage src, dst(c.dw, c.dh, c.format);
        MakeQuadPattern(src, c.format, c.alpha);
        src.StretchBlit(dst, 0, 0, c.dw, c.dh, 0);
        for (const auto& p : c.probes) EXPECT_EQ(dst.GetPixel(p.x, p.y), p.expected) << p.x << "," << p.y;
    }
}

TEST(StretchBlitRect, SourceAlphaInTheMeansKeepsDestinationAlpha) {
    // Mean 0x80FF0000 over 0x400000FF: p = 129, red 0x80, blue 0x7E. The block means keep the
    // destination's alpha; the area path (factor 3) draws with DrawPixel, which mixes it too.
    struct Case {
        u32 size;
        u32 source;
        u32 expected;
    } cases[] = {
        {2, 0x80FF0000, 0x4080007E},
        {4, 0x80FF0000, 0x4080007E},
        {3, 0x80FF0000, 0x6080007E}, // alpha (0x40 x 127 + 0x80 x 129) >> 8
        {2, 0x00FF0000, 0x400000FF}, // transparent mean: untouched
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << "x" << c.size << " of " << std::hex << c.source);
        KelImage src(c.size, c.size, PF_ARGB32), dst;
        for (i32 y = 0; y < i32(c.size); y++)
            for (i32 x = 0; x < i32(c.size); x++) src.SetPixel(x, y, c.source);
        MakeImage(dst, 1, 1, PF_ARGB32, {0x400000FF});
        src.StretchBlit(dst, 0, 0, 1, 1, DM_SRC_ALPHA);
        EXPECT_EQ(dst.GetPixel(0, 0), c.expected);
    }
}

TEST(StretchBlitRect, WeightsAreHonouredOrDrawNothing) {
    struct Case {
        u32 weight;
        u32 expected;
    } cases[] = {
        {128, 0xFF7F7F7F}, // black over white, half kept: halving does not skip the weight
        {256, 0xFFFFFFFF},
        {300, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        KelImage src, dst;
        MakeImage(src, 2, 2, PF_ARGB32, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000});
        MakeImage(dst, 1, 1, PF_ARGB32, {0xFFFFFFFF});
        src.StretchBlit(dst, 0, 0, 1, 1, DrawWeight(c.weight));
        EXPECT_EQ(dst.GetPixel(0, 0), c.expected);
    }
}

TEST(StretchBlitRect, SameSizeAndPositionChoices) {
    // Source pixel x holds 2x. An integral position a hair below 3 blits from 3; a half-pixel
    // offset at the same size averages neighbours: (2i + 2(i + 1)) / 2 = 2i + 1.
    KelImage src(8, 1, PF_ARGB32);
    for (i32 x = 0; x < 8; x++) src.SetPixel(x, 0, 0xFF000000 | u32(2 * x));
    struct Case {
        float x;
        u32 expected[4];
    } cases[] = {
        {2.9999998f, {6, 8, 10, 12}},
        {3.0f, {6, 8, 10, 12}},
        {0.5f, {1, 3, 5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        KelImage dst(4, 1, PF_ARGB32);
        src.StretchBlitRect(FloatRect(c.x, 0, 4, 1), dst, 0, 0, 4, 1, 0);
        for (i32 i = 0; i < 4; i++) EXPECT_EQ(dst.GetPixel(i, 0), 0xFF000000 | c.expected[i]) << i;
    }
}

TEST(StretchBlitRect, EnlargingBothWaysResamples) {
    KelImage src, dst(4, 4, PF_ARGB32);
    MakeImage(src, 2, 2, PF_ARGB32, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    src.StretchBlit(dst, 0, 0, 4, 4, 0);
    for (i32 y = 0; y < 4; y++)
        for (i32 x = 0; x < 4; x++) EXPECT_EQ(dst.GetPixel(x, y), 0xFF000001u + u32((y / 2) * 2 + x / 2));
}

TEST(StretchBlitRect, HalvingClippedAtTheLeft) {
    KelImage src, dst;
    MakeImage(src, 4, 2, PF_ARGB32,
              {0xFF000004, 0xFF000008, 0xFF000010, 0xFF000020, //
               0xFF000004, 0xFF000008, 0xFF000010, 0xFF000020});
    MakeImage(dst, 2, 1, PF_ARGB32, {0x11111111, 0x22222222});
    src.StretchBlit(dst, -1, 0, 2, 1, 0);
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFF000018u); // the right block's mean
    EXPECT_EQ(dst.GetPixel(1, 0), 0x22222222u);
}

struct AreaCase {
    u32 srcFormat, dstFormat;
    DrawMode mode;
    FloatRect rect; // width -1: the whole source
    i32 dx, dy;
    u32 dw, dh;
};

TEST(StretchBlitRect, AreaRowsMatchSampleAreaAndDrawPixel) {
    const FloatRect whole;
    const AreaCase cases[] = {
        {PF_ARGB32, PF_ARGB32, 0, whole, 0, 0, 11, 7},
        {PF_ARGB32, PF_ARGB32, 0, whole, 0, 0, 7, 11},
        {PF_RGB32, PF_RGB32, 0, whole, 3, 2, 11, 7},
        {PF_RGB32, PF_ARGB32, 0, whole, 0, 0, 13, 5},
        {PF_ARGB32, PF_BGR24, 0, whole, 0, 0, 11, 7},
        {PF_ARGB32, PF_RGB24, 0, whole, 0, 0, 11, 7},
        {PF_ARGB32, PF_GRAY8, 0, whole, 0, 0, 11, 7},
        {PF_ARGB32, PF_ARGB32, DM_SRC_ALPHA, whole, 0, 0, 11, 7},
        {PF_ARGB32, PF_ARGB32, DM_ADD, whole, 0, 0, 11, 7},
        {PF_ARGB32, PF_ARGB32, DrawWeight(77), whole, 0, 0, 18, 11},
        {PF_ARGB32, PF_ARGB32, 0, whole, 0, 0, 50, 7}, // wider, still shorter
        {PF_ARGB32, PF_ARGB32, 0, whole, 0, 0, 5, 40},
        {PF_ARGB32, PF_ARGB32, 0, whole, 0, 0, 1, 1},
        {PF_ARGB32, PF_ARGB32, 0, whole, 0, 0, 37, 2},
        {PF_ARGB32, PF_ARGB32, 0, {1.3f, 0.7f, 30.2f, 20.9f}, -2, -1, 9, 6},
        {PF_ARGB32, PF_ARGB32, 0, {0.5f, 0, 36, 23}, 25, 15, 12, 11}, // cut at the right and bottom
        {PF_ARGB32, PF_ARGB32, 0, {20, 10, 30, 30}, 0, 0, 10, 10},    // reaches past the source
        {PF_ARGB32, PF_ARGB32, 0, {-5.5f, -3, 20, 20}, 0, 0, 7, 7},
        {PF_ARGB32, PF_ARGB32, 0, {0, 0, 20000, 23}, 0, 0, 3, 2}, // mostly the clamped last column
        {PF_ARGB32, PF_ARGB32, DM_WRAP, whole, 0, 0, 11, 7},
        {PF_ARGB32, PF_ARGB32, DM_WRAP, whole, -4, -3, 11, 7}, // wraps back into the image
        {PF_BGR24, PF_ARGB32, 0, whole, 0, 0, 11, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.srcFormat << " -> " << c.dstFormat << " mode " << std::hex << c.mode << std::dec
                     << " " << c.dw << "x" << c.dh << " at " << c.dx << "," << c.dy);
        KelImage src(37, 23, c.srcFormat), fast(30, 20, c.dstFormat), plain(30, 20, c.dstFormat);
        FillRandom(src, 21);
        if (c.srcFormat == PF_ARGB32) FillRandomWithAlphaSteps(src, 22);
        FillRandom(fast, 23);
        FillRandom(plain, 23);
        const FloatRect rect = c.rect.w < 0 ? FloatRect(0, 0, 37, 23) : c.rect;
        src.StretchBlitRect(rect, fast, c.dx, c.dy, c.dw, c.dh, c.mode);
        const DrawMode drawn = PixelFormatInfo(c.srcFormat).hasAlpha ? c.mode : c.mode & ~u32(DM_SRC_ALPHA);
        scaling::AreaAveragePlain(src, rect, plain, c.dx, c.dy, c.dw, c.dh, drawn);
        EXPECT_EQ(FirstDifference(fast, plain), "");
    }
}

TEST(StretchBlitRect, AreaRowsMatchOnAPhotoSizedImage) {
    // The preview's job: 4000 x 3000 reduced by an odd factor.
    KelImage src(4000, 3000, PF_ARGB32), fast(1333, 999, PF_ARGB32), plain(1333, 999, PF_ARGB32);
    FillRandom(src, 31);
    src.StretchBlit(fast, 0, 0, 1333, 999, 0);
    scaling::AreaAveragePlain(src, FloatRect(0, 0, 4000, 3000), plain, 0, 0, 1333, 999, 0);
    EXPECT_EQ(FirstDifference(fast, plain), "");
}

TEST(StretchBlitRect, AreaRowsMatchForLargeFactors) {
    // Past 257 whole rows per destination row, or 2^32 in a channel's packed sum, the 64-bit sums
    // take over; a white source fills the packed lanes to the brim at exactly 257 rows.
    struct Case {
        u32 sw, sh;
        bool white;
        u32 dstFormat;
        u32 dw, dh;
    } cases[] = {
        {16, 514, true, PF_ARGB32, 1, 2}, // 257 whole rows each
        {16, 516, true, PF_ARGB32, 1, 2}, // 258
        {600, 300, false, PF_ARGB32, 1, 1}, {600, 300, false, PF_BGR24, 2, 3},
        {600, 300, false, PF_ARGB32, 7, 1}, {600, 300, false, PF_ARGB32, 3, 290},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        KelImage src(c.sw, c.sh, PF_ARGB32), fast(c.dw, c.dh, c.dstFormat), plain(c.dw, c.dh, c.dstFormat);
        FillRandom(src, 51);
        if (c.white) {
            for (i32 y = 0; y < i32(c.sh); y++)
                for (i32 x = 0; x < i32(c.sw); x++) src.SetPixel(x, y, 0xFFFFFFFF);
        }
        FillRandom(fast, 52);
        FillRandom(plain, 52);
        src.StretchBlit(fast, 0, 0, c.dw, c.dh, 0);
        scaling::AreaAveragePlain(src, FloatRect(0, 0, float(c.sw), float(c.sh)), plain, 0, 0, c.dw, c.dh, 0);
        EXPECT_EQ(FirstDifference(fast, plain), "");
        if (c.white) {
            EXPECT_EQ(fast.GetPixel(0, 1), 0xFFFFFFFFu);
        }
    }
}

TEST(StretchBlitRect, BottomUpRowsGiveTheSamePixels) {
    // Every path must step rows through the stride, which is negative for bottom-up images.
    struct Case {
        u32 dw, dh;
        DrawMode mode;
    } cases[] = {
        {18, 12, 0},                // 2 x 2 means
        {9, 6, 0},                  // 4 x 4 means
        {11, 7, 0},                 // area averaging
        {11, 7, DM_SRC_ALPHA},      // area averaging through DrawPixel
        {50, 30, 0},                // nearest
        {50, 30, DM_KERNEL_LINEAR}, // kernel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dw << "x" << c.dh << " mode " << c.mode);
        KelImage src(36, 24, PF_ARGB32), dst(50, 30, PF_ARGB32);
        FillRandomWithAlphaSteps(src, 61);
        FillRandom(dst, 62);
        KelImage srcUp(36, 24, PF_ARGB32, -36 * 4), dstUp(50, 30, PF_ARGB32, -50 * 4);
        for (i32 y = 0; y < 24; y++)
            for (i32 x = 0; x < 36; x++) srcUp.SetPixel(x, y, src.GetPixel(x, y));
        for (i32 y = 0; y < 30; y++)
            for (i32 x = 0; x < 50; x++) dstUp.SetPixel(x, y, dst.GetPixel(x, y));
        src.StretchBlit(dst, 0, 0, c.dw, c.dh, c.mode);
        srcUp.StretchBlit(dstUp, 0, 0, c.dw, c.dh, c.mode);
        for (i32 y = 0; y < 30; y++)
            for (i32 x = 0; x < 50; x++) ASSERT_EQ(dstUp.GetPixel(x, y), dst.GetPixel(x, y)) << x << "," << y;
    }
}

struct BlockCase {
    u32 srcFormat, dstFormat;
    DrawMode mode;
    u32 kx, ky;
    i32 sx, sy;
    i32 dx, dy;
    u32 dw, dh;
};

TEST(StretchBlitRect, BlockMeansMatchThePlainForm) {
    const BlockCase cases[] = {
        {PF_ARGB32, PF_ARGB32, 0, 1, 1, 0, 0, 0, 0, 32, 24},
        {PF_ARGB32, PF_ARGB32, 0, 1, 1, 2, 4, -3, 25, 20, 10},
        {PF_ARGB32, PF_ARGB32, DM_SRC_ALPHA, 1, 1, 0, 0, 0, 0, 32, 24},
        {PF_ARGB32, PF_RGB32, DM_SRC_ALPHA, 1, 1, 1, 1, 5, 5, 20, 20},
        {PF_RGB32, PF_ARGB32, DM_SRC_ALPHA, 1, 1, 0, 0, 0, 0, 32, 24}, // no source alpha: a store
        {PF_CMYK32, PF_CMYK32, 0, 1, 1, 0, 0, 0, 0, 32, 24},
        {PF_ARGB32, PF_ARGB32, 0, 2, 2, 0, 0, 0, 0, 16, 12},
        {PF_ARGB32, PF_ARGB32, DM_SRC_ALPHA, 2, 2, 4, 0, 30, -2, 15, 12},
        {PF_ARGB32, PF_ARGB32, 0, 3, 3, 0, 0, 0, 0, 8, 6},
        {PF_RGB32, PF_RGB32, 0, 3, 3, 8, 0, -1, 0, 7, 6},
        {PF_ARGB32, PF_ARGB32, 0, 1, 2, 0, 0, 0, 0, 32, 12},
        {PF_ARGB32, PF_ARGB32, 0, 0, 1, 3, 0, 0, 0, 37, 24},
        {PF_ARGB32, PF_ARGB32, DM_SRC_ALPHA, 3, 0, 0, 5, 0, 0, 8, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcFormat << " -> " << c.dstFormat << " 2^" << c.kx << " x 2^"
                                        << c.ky << " mode " << c.mode << " at " << c.dx << "," << c.dy);
        KelImage src(64, 48, c.srcFormat), fast(40, 30, c.dstFormat), plain(40, 30, c.dstFormat);
        FillRandom(src, 41);
        if (c.srcFormat == PF_ARGB32) FillRandomWithAlphaSteps(src, 42);
        FillRandom(fast, 43);
        FillRandom(plain, 43);
        const FloatRect rect(float(c.sx), float(c.sy), float(c.dw << c.kx), float(c.dh << c.ky));
        src.StretchBlitRect(rect, fast, c.dx, c.dy, c.dw, c.dh, c.mode);
        const DrawMode used = PixelFormatInfo(c.srcFormat).hasAlpha ? c.mode : c.mode & ~u32(DM_SRC_ALPHA);
        scaling::BlockMeanPlain(src, c.sx, c.sy, c.kx, c.ky, plain, c.dx, c.dy, c.dw, c.dh, used);
        EXPECT_EQ(FirstDifference(fast, plain), "");
    }
}

} // namespace
