/*
 * Runs FilterGather as a whole filter, through a test host that holds its parameters, collects its
 * progress and can cancel it. The expected pictures come from PlainGather, fed with the same
 * settings or, for a rectangle, with the cropped input. Output pixels the filter leaves alone keep
 * the fill value 0x5A5A5A5A, which is how the tests see what was written.
 */
#include "gfxlib/filters/region/gather.h"

#include "../filterrun.h"
#include "gatherreference.h"
#include "gfxlib/filterdescription.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Gather, DescriptionDeclaresItsSevenParameters) {
    const FilterDescription d(FilterGather::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x100D);
    EXPECT_STREQ(d.name.Text(), "Gather");
    FilterParams p(d.params.Text());
    ASSERT_EQ(p.GetCount(), 7);
    EXPECT_EQ(p.GetIntByName("Sort by", 0), 2);
    EXPECT_EQ(p.GetIntByName("Lightness", 0), 256);
    EXPECT_EQ(p.GetIntByName("Flow", 0), 1);
    EXPECT_EQ(p.GetIntByName("Crax", 0), 0);
    EXPECT_EQ(p.GetIntByName("CraxAdd_2", 0), 0);
    EXPECT_EQ(p.GetIntByName("CraxAdd_3", 0), 200);
    EXPECT_EQ(p.GetIntByName("CraxAdd_4", 0), 256);
}

TEST(Gather, FollowsItsParametersLikeThePlainFlow) {
    const GatherSettings table[] = {
        {2, 256, 1, false, 0, 200, 256}, {0, 200, 4, false, 0, 200, 256},   {1, 90, 1, true, 0, 200, 256},
        {3, 17, 2, false, 0, 200, 256},  {4, 256, 1, true, -100, 50, -256},
    };
    FilterUnderTest<FilterGather> t;
    const Picture in = RandomPicture(21, 41, 29);
    for (const GatherSettings& s : table) {
        // All seven are set in each round, because the filter and its parameters are kept from one
        // round to the next.
        FilterParams& p = *t.host.params;
        p.SetInt("Sort by", s.sortBy);
        p.SetInt("Lightness", s.lightness);
        p.SetInt("Flow", s.flow);
        p.SetBool("Crax", s.crax);
        p.SetInt("CraxAdd_2", s.add2);
        p.SetInt("CraxAdd_3", s.add3);
        p.SetInt("CraxAdd_4", s.add4);
        EXPECT_EQ(t.Run(in).px, PlainGather(in.px, in.w, in.h, s)) << s.sortBy << " " << s.lightness;
    }
}

TEST(Gather, RectangleIsGatheredOnItsOwn) {
    // The flow sees only the rectangle: its border pixels have no neighbours beyond it.
    FilterUnderTest<FilterGather> t;
    const Picture in = RandomPicture(8, 40, 30);
    const IntRect r(7, 4, 21, 17);
    const Picture out = t.Run(in, r);
    const Picture crop = Crop(in, r);
    // No parameter was set above, so this also holds the filter's declared defaults to those of
    // GatherSettings.
    const std::vector<u32> expected = PlainGather(crop.px, crop.w, crop.h, GatherSettings());
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            // The expected picture is only as wide as the rectangle: pixel (10, 6) is found at (6
            // - 4) * 21 + (10 - 7) = 45.
            const u32 want = inside ? expected[size_t(y - r.y) * size_t(r.w) + size_t(x - r.x)] : 0x5A5A5A5Au;
            ASSERT_EQ(out.at(x, y), want) << x << "," << y;
        }
}

TEST(Gather, SameInputAndParametersGiveTheSameBytes) {
    FilterUnderTest<FilterGather> a, b;
    const Picture big = RandomPicture(3, 64, 48), small = RandomPicture(4, 9, 7);
    const Picture first = a.Run(big);
    // A smaller run in between leaves the kept buffers holding other pixels.
    a.Run(small);
    EXPECT_EQ(a.Run(big).px, first.px);
    EXPECT_EQ(b.Run(big).px, first.px);
}

TEST(Gather, UniformPictureComesBackOpaque) {
    FilterUnderTest<FilterGather> t;
    const Picture in{12, 8, std::vector<u32>(96, 0x20A0B0C0u)};
    // All pixels share one priority and are seeded in the same level, where no neighbour is filled
    // yet, so each keeps its own colour and only alpha changes, from 0x20 to 0xFF.
    EXPECT_EQ(t.Run(in).px, std::vector<u32>(96, 0xFFA0B0C0u));
}

TEST(Gather, CancelledRunStopsBeforeTheOutput) {
    FilterUnderTest<FilterGather> t;
    const Picture in = RandomPicture(5, 20, 10);
    // The first question comes from the line loop, then one per input row, then one per level.
    t.host.cancelAfter = 1 + in.h + 100;
    // With ten input rows the limit is 111 questions, which falls among the 256 levels, before the
    // output rows that start at progress 0.95.
    const Picture out = t.Run(in);
    EXPECT_LT(*std::max_element(t.host.progress.begin(), t.host.progress.end()), 0.95f);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            // No gathered pixel reaches the picture: at most the first line of the empty render.
            const u32 p = out.at(x, y);
            EXPECT_TRUE(p == 0x5A5A5A5Au || (y == 0 && p == 0)) << x << "," << y << " " << std::hex << p;
        }
}

TEST(Gather, ReportsProgressUpToTheOutputRows) {
    FilterUnderTest<FilterGather> t;
    t.Run(RandomPicture(6, 10, 10));
    const std::vector<float>& p = t.host.progress;
    ASSERT_FALSE(p.empty());
    // is_sorted allows equal values in a row but no step back.
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
    EXPECT_GE(p.back(), 0.95f);
    EXPECT_LT(p.back(), 1.0f);
}

} // namespace
