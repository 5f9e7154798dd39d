#include "gfxlib/filters/painting/edgecircles2.h"

#include "../progresscheck.h"
#include "edgecirclesreference.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

TEST(EdgeCircles2, MatchesTheRingsAsDescribed) {
    FilterUnderTest<Tal_EdgeCircles2> t;
    struct Case {
        int w, h, amp, threshold, radius;
    };
    const Case cases[] = {{1, 1, 40, 64, 10},     {2, 2, 40, 255, 100}, {3, 17, 60, 64, 40},
                          {16, 2, 30, 200, 60},   {33, 31, 24, 64, 10}, {64, 48, 40, 90, 70},
                          {47, 50, 146, 255, 100}};
    u32 seed = 3;
    for (const Case& c : cases) {
        t.host.params->SetInt(Tal_EdgeCircles2::kThreshold, c.threshold);
        t.host.params->SetInt(Tal_EdgeCircles2::kRadius, c.radius);
        const Picture in = NoisyPicture(seed++, c.w, c.h, c.amp);
        EXPECT_EQ(t.Run(in).px, LiteralEdgeCircles2(in, c.threshold, c.radius).px)
            << c.w << "x" << c.h << " amplitude " << c.amp;
    }
}

TEST(EdgeCircles2, ARectangleIsRingedAsAPictureOfItsOwn) {
    // The grid starts at the rectangle's corner and the rings are cut at its sides.
    FilterUnderTest<Tal_EdgeCircles2> t;
    t.host.params->SetInt(Tal_EdgeCircles2::kRadius, 70);
    const Picture in = NoisyPicture(21, 50, 40, 40);
    for (const IntRect& r : {IntRect(3, 5, 31, 22), IntRect(0, 1, 50, 39), IntRect(17, 0, 1, 40)}) {
        const Picture out = t.Run(in, r);
        const Picture want = LiteralEdgeCircles2(Crop(in, r), 64, 70);
        EXPECT_EQ(Crop(out, r).px, want.px) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(EdgeCircles2, FlatPictureOnlyBecomesOpaque) {
    FilterUnderTest<Tal_EdgeCircles2> t;
    t.host.params->SetInt(Tal_EdgeCircles2::kRadius, 100);
    const Picture in{30, 21, std::vector<u32>(30 * 21, 0x40A07050u)};
    for (u32 p : t.Run(in).px) ASSERT_EQ(p, 0xFFA07050u);
}

TEST(EdgeCircles2, ThresholdZeroDrawsNothing) {
    FilterUnderTest<Tal_EdgeCircles2> t;
    t.host.params->SetInt(Tal_EdgeCircles2::kThreshold, 0);
    const Picture in = NoisyPicture(9, 40, 30, 30);
    Picture want = in;
    for (u32& p : want.px) p |= 0xFF000000u;
    EXPECT_EQ(t.Run(in).px, want.px);
}

// A grey field left of column 11, black right of it: the grid points of column 10 see the gradient
// 2v, all others none, and draw grey rings of radius 100 * 2v / 255 that show on the black side.
TEST(EdgeCircles2, OnlyGradientsBetweenFourAndTheThresholdDraw) {
    for (const auto& [v, drawn] :
         {std::tuple{2, false}, std::tuple{3, true}, std::tuple{31, true}, std::tuple{32, false}}) {
        FilterUnderTest<Tal_EdgeCircles2> t;
        t.host.params->SetInt(Tal_EdgeCircles2::kRadius, 100);
        const u32 grey = 0xFF000000u | u32(v) * 0x010101u;
        Picture in{30, 20, std::vector<u32>(600, 0xFF000000u)};
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 11; x++) in.at(x, y) = grey;
        const Picture out = t.Run(in);
        int changed = 0;
        for (size_t i = 0; i < out.px.size(); i++) changed += out.px[i] != in.px[i];
        EXPECT_EQ(changed > 0, drawn) << "step " << v;
        if (!drawn) continue;
        // Every changed pixel is grey-ish, within a ring's reach of the column of centres.
        const double r = 100.0 * 2 * v / 255;
        for (int y = 0; y < 20; y++)
            for (int x = 11; x < 30; x++)
                if (out.at(x, y) != in.at(x, y)) {
                    EXPECT_LE(x, 10 + int(r) + 2) << "step " << v;
                    EXPECT_LE(out.at(x, y) & 255, u32(v));
                }
    }
}

TEST(EdgeCircles2, CancelStillWritesThePicture) {
    // The run's own first question passes; the rings stop at their first, before drawing any. The
    // run then stops after its first line, which holds the undrawn picture, made opaque.
    FilterUnderTest<Tal_EdgeCircles2> t;
    const Picture in = NoisyPicture(4, 20, 20, 30);
    Picture drawn = t.Run(in);
    t.host.cancelAfter = 1;
    const Picture out = t.Run(in);
    bool differs = false;
    for (int x = 0; x < 20; x++) {
        EXPECT_EQ(out.at(x, 0), in.at(x, 0) | 0xFF000000u) << x;
        differs |= drawn.at(x, 0) != out.at(x, 0);
    }
    EXPECT_TRUE(differs) << "the uncancelled run draws rings on the first line";
}

TEST(EdgeCircles2, ProgressRisesByRowPairs) {
    FilterUnderTest<Tal_EdgeCircles2> t;
    t.Run(NoisyPicture(5, 20, 40, 30));
    // The last row pair starts at row 38 of 40.
    ExpectProgressRisesTo(t.host.progress, 38.0f / 40.0f);
}

} // namespace
