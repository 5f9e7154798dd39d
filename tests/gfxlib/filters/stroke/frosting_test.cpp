/*
 * Checks the fur filter against LiteralFur, which draws the same hairs in a plain way. Both depend
 * on one pseudo-random sequence, so the tests first pin FurRandom to the library's rand and later
 * show that other users of rand, before or during a run, change nothing. The rest covers the
 * threshold, the hair length, cancelling and progress. Where equality alone could hold by
 * accident, a second check shows that hairs were really drawn.
 */
#include "gfxlib/filters/stroke/frosting.h"

#include "../filterrun.h"
#include "../progresscheck.h"
#include "strokereference.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

void Set(FilterUnderTest<Tal_Frosting>& t, int threshold, double length, u32 brush) {
    t.host.params->SetInt(Tal_Frosting::kThreshold, threshold);
    t.host.params->SetDouble(Tal_Frosting::kLength, length);
    t.host.params->SetInt(Tal_Frosting::kBrushColor, i32(brush));
}

// Grey noise of the given amplitude around mid grey, random alpha: gradients up to about 2.8 x amp.
Picture Noise(u32 seed, int w, int h, int amp) {
    std::mt19937 rng(seed);
    Picture p{w, h, std::vector<u32>(size_t(w) * size_t(h))};
    for (u32& q : p.px) {
        u32 v = u32(rng()) & 0xFF000000u;
        // Each colour channel is drawn on its own: amp 60 gives values from 98 to 158.
        for (int s = 0; s < 24; s += 8) v |= u32(128 - amp / 2 + int(rng() % u32(amp + 1))) << s;
        q = v;
    }
    return p;
}

TEST(Fur, GivesTheSequenceOfTheLibrarysRand) {
    FurRandom r;
    r.Seed(Tal_Frosting::kSeed);
    srand(Tal_Frosting::kSeed);
    for (int i = 0; i < 2000; i++) ASSERT_EQ(r.Next(), rand()) << i;
    // Reseeding starts the sequence again.
    r.Seed(Tal_Frosting::kSeed);
    srand(Tal_Frosting::kSeed);
    EXPECT_EQ(r.Next(), rand());
}

TEST(Fur, FlatPictureOnlyBecomesOpaque) {
    // A flat picture has gradient 0, which must not draw even at threshold 0.
    for (int threshold : {0, 30, 255}) {
        FilterUnderTest<Tal_Frosting> t;
        Set(t, threshold, 30, 0xFF0000);
        const Picture in{23, 17, std::vector<u32>(23 * 17, 0x40A07050u)};
        for (u32 p : t.Run(in).px) ASSERT_EQ(p, 0xFFA07050u) << "threshold " << threshold;
    }
}

TEST(Fur, MatchesTheHairsAsDescribed) {
    struct Case {
        int w, h, amp, threshold;
        double length;
        u32 brush;
    };
    // Starts with pictures one or two pixels wide or high, where neighbours and hairs run off the
    // edges. Length 1 in the last case gives the shortest hairs.
    const Case cases[] = {{1, 1, 255, 0, 30, 0x7F7F7F},     {2, 2, 255, 0, 30, 0xFFFFFF},
                          {1, 9, 255, 0, 30, 0x7F7F7F},     {9, 1, 255, 0, 30, 0x7F7F7F},
                          {17, 13, 60, 30, 7, 0x7F7F7F},    {33, 20, 255, 0, 30, 0x5C4225},
                          {40, 31, 255, 255, 30, 0xB0A564}, {64, 48, 120, 100, 15, 0x8B00FF},
                          {31, 29, 30, 9, 8, 0xB9B9B9},     {50, 40, 255, 150, 1, 0x70A6DB}};
    u32 seed = 60;
    for (const Case& c : cases) {
        FilterUnderTest<Tal_Frosting> t;
        Set(t, c.threshold, c.length, c.brush);
        const Picture in = Noise(seed++, c.w, c.h, c.amp);
        EXPECT_EQ(t.Run(in).px, LiteralFur(in, c.threshold, int(c.length), c.brush).px)
            << c.w << "x" << c.h << " threshold " << c.threshold;
    }
}

TEST(Fur, LengthCountsInWholePixels) {
    FilterUnderTest<Tal_Frosting> t;
    const Picture in = Noise(3, 40, 30, 200);
    Set(t, 20, 7.9, 0x7F7F7F);
    const Picture out = t.Run(in);
    EXPECT_EQ(out.px, LiteralFur(in, 20, 7, 0x7F7F7F).px);
    // Without this check the picture might look the same at 7 and 8, and the test could not tell
    // cutting off from rounding.
    EXPECT_NE(out.px, LiteralFur(in, 20, 8, 0x7F7F7F).px);
}

TEST(Fur, RunsTwiceAlikeWhateverElseDrawsRandomNumbers) {
    FilterUnderTest<Tal_Frosting> t;
    Set(t, 10, 20, 0x5C4225);
    const Picture in = Noise(9, 60, 45, 150);
    const Picture first = t.Run(in);
    // Moves the library's generator to another state between the runs. The filter has to restart
    // its own sequence each time to repeat the picture.
    srand(7);
    for (int i = 0; i < 12345; i++) (void)rand();
    const Picture second = t.Run(in);
    EXPECT_EQ(first.px, second.px);
    FilterUnderTest<Tal_Frosting> other;
    Set(other, 10, 20, 0x5C4225);
    EXPECT_EQ(other.Run(in).px, first.px);
    // This is what a run without hairs would give, since the filter makes the picture opaque in
    // any case.
    Picture opaque = in;
    for (u32& q : opaque.px) q |= 0xFF000000u;
    EXPECT_NE(first.px, opaque.px) << "no hairs were drawn";
}

TEST(Fur, AnotherThreadDrawingRandomNumbersChangesNothing) {
    const Picture in = Noise(10, 80, 60, 200);
    const Picture want = LiteralFur(in, 5, 12, 0x5C4225);
    std::atomic<bool> stop{false};
    std::thread other([&stop] {
        while (!stop.load()) (void)rand();
    });
    Picture out;
    // Several runs give the other thread more chances to interfere. The loop stops at the first
    // mismatch, so out still holds the wrong picture for the check at the end.
    for (int i = 0; i < 5; i++) {
        FilterUnderTest<Tal_Frosting> t;
        Set(t, 5, 12, 0x5C4225);
        out = t.Run(in);
        if (out.px != want.px) break;
    }
    // The flag must be set before the join, or the join would wait forever. The comparison waits
    // until after it, because leaving the test with the thread still joinable would end the
    // program.
    stop = true;
    other.join();
    EXPECT_EQ(out.px, want.px);
}

// A black field left of a white one: across the boundary the gradient is 510 (gx alone) and the
// threshold 255 lets it draw; a black field above a white one gives gy = 255 alone, which does not.
TEST(Fur, ThresholdMaxDrawsOnlyAtStrongEdges) {
    for (const bool vertical : {true, false}) {
        FilterUnderTest<Tal_Frosting> t;
        Set(t, 255, 30, 0xFF0000);
        Picture in{30, 30, std::vector<u32>(900, 0xFF000000u)};
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 30; x++)
                if (vertical ? x >= 15 : y >= 15) in.at(x, y) = 0xFFFFFFFFu;
        const Picture out = t.Run(in);
        // The input is opaque already, so a difference can only come from a hair.
        EXPECT_EQ(out.px != in.px, vertical) << (vertical ? "vertical" : "horizontal");
        EXPECT_EQ(out.px, LiteralFur(in, 255, 30, 0xFF0000).px);
    }
}

TEST(Fur, CancelOnTheHeaviestSettingsStopsAtTheNextRow) {
    // Threshold 0 and the longest hairs draw on every pixel of a noisy picture. The run's own first
    // question passes, the rows' first three too.
    FilterUnderTest<Tal_Frosting> t;
    Set(t, 0, 30, 0x7F7F7F);
    const Picture in = Noise(14, 64, 64, 255);
    // One question from the run and three from the rows pass, so rows 0 to 2 draw their hairs; the
    // 3 passed to LiteralFur below stops it at the same place.
    t.host.cancelAfter = 4;
    const Picture out = t.Run(in);
    const Picture want = LiteralFur(in, 0, 30, 0x7F7F7F, 3), full = LiteralFur(in, 0, 30, 0x7F7F7F);
    bool later = false;
    for (int x = 0; x < 64; x++) {
        EXPECT_EQ(out.at(x, 0), want.at(x, 0)) << x;
        // If the full drawing had the same first row, the equality above would not prove that
        // drawing stopped early.
        later |= full.at(x, 0) != want.at(x, 0);
    }
    EXPECT_TRUE(later) << "the hairs of later rows reach the first";
    // The first line still goes out after the cancel; the rows below must keep the fill.
    for (int y = 1; y < 64; y++) ASSERT_EQ(out.at(5, y), 0x5A5A5A5Au) << "the run wrote on after the cancel";
}

TEST(Fur, ProgressRisesRowByRow) {
    FilterUnderTest<Tal_Frosting> t;
    t.Run(Noise(3, 20, 40, 100));
    // The picture has 40 rows, hence the fortieths.
    ExpectProgressRisesTo(t.host.progress, 38.0f / 40.0f);
}

} // namespace
