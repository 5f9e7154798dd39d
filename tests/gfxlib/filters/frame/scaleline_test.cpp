/*
 * Compares the fast line resampler with the plain one, bit for bit, over random pictures and both
 * store modes, then checks blending on two known pixels.
 */
#include "gfxlib/filters/frame/scaleline.h"

#include "scaleline_reference.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Start and span are in source pixels. fx + span must not pass width, as the reference checks only
// the last column: 31.9 + 1.05 stays under 33, and its seventh sample, at 31.9 + 6 x 0.15 = 32.8,
// lies in column 32, the last.
struct Case {
    int width, height, n;
    double fx, fy, span;
};

TEST(FrameScaleLine, MatchesThePlainResamplerOnRandomPictures) {
    // Stretching and shrinking, starts with fractions, runs that end on the last column and row, and
    // one-pixel pictures.
    const Case cases[] = {
        {17, 5, 40, 0.0, 0.0, 17.0},  {17, 5, 40, 3.7, 2.5, 12.3},     {64, 9, 13, 10.25, 8.0, 53.0},
        {64, 9, 64, 0.5, 7.99, 63.5}, {1, 1, 9, 0.0, 0.0, 1.0},        {1, 4, 3, 0.0, 3.0, 1.0},
        {5, 1, 50, 0.0, 0.0, 5.0},    {219, 256, 1000, 0, 100.3, 219}, {877, 3, 3000, 0.0, 1.2, 877.0},
        {33, 2, 7, 31.9, 0.0, 1.05},
    };
    std::mt19937 rng(5);
    for (const Case& c : cases) {
        std::vector<u32> src(size_t(c.width) * size_t(c.height));
        for (u32& p : src) p = u32(rng());
        for (bool blend : {false, true}) {
            std::vector<u32> fast(size_t(c.n)), plain(size_t(c.n));
            // Both lines start from the same random pixels, because blending reads what the line
            // already holds.
            for (int i = 0; i < c.n; i++) fast[size_t(i)] = plain[size_t(i)] = u32(rng());
            // RowsAt gives the row weight to pass on to ScaleLine; the reference works out its own
            // from fy.
            u32 ty = 0;
            const ScaleRows rows = RowsAt(src.data(), c.width, c.width, c.height, c.fy, &ty);
            ScaleLine(rows, fast.data(), c.n, blend, c.fx, ty, c.span);
            ReferenceScaleLine(src, c.width, c.height, plain.data(), c.n, blend, c.fx, c.fy, c.span);
            for (int i = 0; i < c.n; i++)
                ASSERT_EQ(fast[size_t(i)], plain[size_t(i)])
                    << "pixel " << i << " of " << c.n << " from " << c.width << "x" << c.height << " blend "
                    << blend;
        }
    }
}

TEST(FrameScaleLine, BlendingKeepsTheLineUnderClearSamplesAndCoversItUnderOpaqueOnes) {
    // Two columns: a clear one and an opaque one; the line is sampled exactly on each.
    const std::vector<u32> src = {0x00FF0000u, 0xFF00FF00u};
    u32 ty = 0;
    const ScaleRows rows = RowsAt(src.data(), 2, 2, 1, 0.0, &ty);
    u32 line[2] = {0xFF123456u, 0xFF123456u};
    ScaleLine(rows, line, 2, true, 0.0, ty, 2.0);
    EXPECT_EQ(line[0], 0xFF123456u);
    EXPECT_EQ(line[1], 0xFF00FF00u);
}

} // namespace
