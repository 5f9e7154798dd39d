/*
 * Checks the glitter filter, which puts a four-armed diagonal star on each pixel brighter than the
 * threshold. One test works out the arms of a single star by hand; others compare whole pictures
 * and rectangles with LiteralGlitter. The remaining tests cover the highest threshold, cancelling
 * and progress.
 */
#include "gfxlib/filters/stroke/sparklez.h"

#include "../pixelcases.h"
#include "../progresscheck.h"
#include "strokereference.h"

#include <gtest/gtest.h>

namespace {

void Set(FilterUnderTest<Tal_Sparklez>& t, int threshold, int brightness, int length) {
    t.host.params->SetInt(Tal_Sparklez::kThreshold, threshold);
    t.host.params->SetInt(Tal_Sparklez::kBrightness, brightness);
    t.host.params->SetInt(Tal_Sparklez::kLength, length);
}

TEST(Glitter, ThresholdMaxOnlyMakesThePictureOpaque) {
    FilterUnderTest<Tal_Sparklez> t;
    Set(t, 255, 100, 100);
    Picture in = RandomPicture(5, 31, 17, 0xFFFFFFFFu);
    // Even white does not exceed 255, so no star appears. These pixels start with alpha 0 and must
    // still come out opaque.
    for (int x = 0; x < 31; x++) in.at(x, 8) = 0x00FFFFFFu; // white, the brightest there is
    const Picture out = t.Run(in);
    for (size_t i = 0; i < in.px.size(); i++) ASSERT_EQ(out.px[i], in.px[i] | 0xFF000000u) << i;
}

// One pixel of lightness l on black: each of its four arms is a line of n pixels along a diagonal
// whose alpha falls from A = brightness * 255 / 100 toward 0, each stored over black.
TEST(Glitter, StarArmsHaveTheirLengthAndAlpha) {
    // steps is the arm length cut to whole pixels, and alpha is brightness * 255 / 100 cut down:
    // 11 gives 28, 50 gives 127, 1 gives 2.
    struct Case {
        u32 grey;
        int brightness, length, steps, alpha;
    };
    // Arm length (1 - l/1024) * 10 + l/1024 * Length, whole steps: 32.41, 7.76, 15.73, 17.81.
    const Case cases[] = {
        {255, 11, 100, 32, 28}, {255, 100, 1, 7, 255}, {255, 50, 33, 15, 127}, {200, 1, 50, 17, 2}};
    for (const Case& c : cases) {
        FilterUnderTest<Tal_Sparklez> t;
        // 165 lies below both greys in the table, 200 and 255, so the pixel sparkles in every
        // case.
        Set(t, 165, c.brightness, c.length);
        Picture in{81, 81, std::vector<u32>(81 * 81, 0xFF000000u)};
        // From the centre at 40 the longest arm, 32 pixels, ends at 8 or 72, so no arm is clipped.
        in.at(40, 40) = 0xFF000000u | c.grey * 0x010101u;
        const Picture out = t.Run(in);
        // The fall per pixel in 16.16 fixed point. For alpha 28 over 32 steps it is -57344, or
        // -0.875: the first pixel has alpha 27.125, cut to 27, and a grey of 255 * 28 / 256 = 27.
        const int step = (0 - c.alpha) * 65536 / c.steps;
        for (auto [sx, sy] : {std::pair{1, 1}, std::pair{-1, -1}, std::pair{-1, 1}, std::pair{1, -1}}) {
            for (int k = 1; k <= c.steps; k++) {
                // Small alphas run out before the arm does: alpha 2 over 17 steps leaves 1 up to
                // step 8 and 0 from step 9.
                const u32 a = k < c.steps ? u32((c.alpha * 65536 + k * step) >> 16) : 0;
                // The white line over black: each channel 255 * (a + 1) / 256; nothing where a is 0.
                const u32 v = a ? (255 * (a + 1)) >> 8 : 0;
                EXPECT_EQ(out.at(40 + sx * k, 40 + sy * k), 0xFF000000u | v * 0x010101u)
                    << "grey " << c.grey << " arm " << sx << "," << sy << " step " << k;
            }
        }
        // Only the four diagonals are touched.
        for (int y = 0; y < 81; y++)
            for (int x = 0; x < 81; x++)
                if (std::abs(x - 40) != std::abs(y - 40)) {
                    ASSERT_EQ(out.at(x, y), 0xFF000000u) << x << "," << y;
                }
    }
}

TEST(Glitter, MatchesTheStarsAsDescribed) {
    struct Case {
        int w, h, threshold, brightness, length;
    };
    // Length 10 gives arms of 10 pixels at any lightness, and length 100 gives at least that, so
    // in the smallest pictures the arms run past the edges.
    const Case cases[] = {{1, 1, 0, 100, 100}, {2, 2, 0, 100, 100},   {1, 9, 0, 50, 10},
                          {9, 1, 0, 50, 10},   {17, 13, 165, 11, 33}, {33, 20, 90, 65, 15},
                          {40, 31, 0, 100, 1}, {64, 48, 200, 30, 100}};
    u32 seed = 40;
    for (const Case& c : cases) {
        FilterUnderTest<Tal_Sparklez> t;
        Set(t, c.threshold, c.brightness, c.length);
        const Picture in = RandomPicture(seed++, c.w, c.h, 0xFFFFFFFFu);
        EXPECT_EQ(t.Run(in).px, LiteralGlitter(in, c.threshold, c.brightness, c.length).px)
            << c.w << "x" << c.h << " threshold " << c.threshold;
    }
}

TEST(Glitter, ARectangleSparklesAsAPictureOfItsOwn) {
    FilterUnderTest<Tal_Sparklez> t;
    Set(t, 120, 40, 60);
    const Picture in = RandomPicture(8, 50, 40, 0xFFFFFFFFu);
    for (const IntRect& r : {IntRect(3, 5, 31, 22), IntRect(17, 0, 2, 40)}) {
        const Picture out = t.Run(in, r);
        // The reference sees only the cropped pixels: bright pixels outside the rectangle must not
        // send arms into it.
        EXPECT_EQ(Crop(out, r).px, LiteralGlitter(Crop(in, r), 120, 40, 60).px) << r.x << "," << r.y;
        EXPECT_TRUE(OnlyInsideWritten(out, r)) << r.x << "," << r.y;
    }
}

TEST(Glitter, CancelWritesTheStarsDrawnSoFar) {
    // The run's own first question passes, the rows' first two too: rows 0 and 1 sparkle.
    FilterUnderTest<Tal_Sparklez> t;
    Set(t, 100, 60, 40);
    const Picture in = RandomPicture(12, 30, 30, 0xFF000000u);
    // The third row's question is the one refused, so the reference below stops after 2 rows.
    t.host.cancelAfter = 3;
    const Picture out = t.Run(in);
    const Picture want = LiteralGlitter(in, 100, 60, 40, 2), full = LiteralGlitter(in, 100, 60, 40);
    bool later = false;
    for (int x = 0; x < 30; x++) {
        EXPECT_EQ(out.at(x, 0), want.at(x, 0)) << x;
        // Shows that stopping matters for row 0: arms from later rows would have changed it.
        later |= full.at(x, 0) != want.at(x, 0);
    }
    EXPECT_TRUE(later) << "the stars of later rows reach the first";
}

TEST(Glitter, ProgressRisesRowByRow) {
    FilterUnderTest<Tal_Sparklez> t;
    // Runs on the filter's default settings, as Set is not called.
    t.Run(RandomPicture(3, 20, 40));
    ExpectProgressRisesTo(t.host.progress, 38.0f / 40.0f);
}

} // namespace
