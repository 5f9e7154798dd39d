/*
 * Checks that the user gather filter turns its own parameters into those of an inner gather stage
 * and gives that stage's picture. A run writes the stage's parameters, which the tests read back
 * through the stage's host. The picture is then compared with a gather filter set by hand and with
 * a plain reference on the cropped rectangle. The last test repeats runs on the same filter and on
 * a fresh one.
 */
#include "gfxlib/filters/region/usergather.h"

#include "../filterrun.h"
#include "gatherreference.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/region/gather.h"

#include <gtest/gtest.h>

namespace {

TEST(Aquarel, DescriptionDeclaresLightnessFlowAndOperation) {
    const FilterDescription d(FilterUserGather::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x1041);
    EXPECT_STREQ(d.name.Text(), "Gather");
    FilterParams p(d.params.Text());
    ASSERT_EQ(p.GetCount(), 3);
    EXPECT_EQ(p.GetIntByName("Lightness", 0), 60);
    EXPECT_EQ(p.GetIntByName("Flow", 0), 5);
    EXPECT_EQ(p.GetIntByName("Operation", 0), 2);
}

TEST(Aquarel, PassesItsParametersToTheGatherStage) {
    // The expected values turn Lightness round, 256 - 2.56 x Lightness, so 25 gives 256 - 64 =
    // 192. The stage's Flow is 1 + 0.8 x Flow, so 50 gives 41 and 100 gives 81. Operation goes
    // through unchanged as Sort by.
    const struct {
        int lightness, flow, operation;
        int sortBy, gatherLightness, gatherFlow;
    } cases[] = {
        {0, 0, 0, 0, 256, 1}, // Flow 0 still flows: the stage's Flow is 1, priorities 0 .. 127
        {100, 100, 4, 4, 0, 81},
        {50, 50, 1, 1, 128, 41},
        {25, 0, 3, 3, 192, 1},
    };
    FilterUnderTest<FilterUserGather> t;
    auto& aquarel = static_cast<FilterUserGather&>(*t.filter);
    ASSERT_NE(aquarel.Stage(), nullptr);
    FilterParams& sub = *aquarel.Stage()->host->params;
    const Picture in = RandomPicture(1, 8, 6);
    for (const auto& c : cases) {
        t.host.params->SetInt("Lightness", c.lightness);
        t.host.params->SetInt("Flow", c.flow);
        t.host.params->SetInt("Operation", c.operation);
        // Set before each run, so reading 0 afterwards shows that the run itself clears it and not
        // a default or an earlier run.
        sub.SetBool("Crax", true);
        t.Run(in);
        EXPECT_EQ(sub.GetIntByName("Sort by", 0), c.sortBy);
        EXPECT_EQ(sub.GetIntByName("Lightness", 0), c.gatherLightness);
        EXPECT_EQ(sub.GetIntByName("Flow", 0), c.gatherFlow);
        EXPECT_EQ(sub.GetIntByName("Crax", 0), 0);
    }
}

TEST(Aquarel, GivesWhatTheGatherStageGivesOnItsOwn) {
    FilterUnderTest<FilterUserGather> aquarel;
    FilterUnderTest<FilterGather> gather;
    aquarel.host.params->SetInt("Lightness", 50);
    aquarel.host.params->SetInt("Flow", 50);
    aquarel.host.params->SetInt("Operation", 4);
    gather.host.params->SetInt("Sort by", 4);
    gather.host.params->SetInt("Lightness", 128);
    gather.host.params->SetInt("Flow", 41);
    const Picture in = RandomPicture(2, 70, 50);
    for (const IntRect& r : {IntRect(0, 0, 70, 50), IntRect(9, 5, 33, 41)}) {
        const Picture out = aquarel.Run(in, r);
        EXPECT_EQ(out.px, gather.Run(in, r).px) << r.x << "," << r.y;
        // And it is a gather: the plain flow on the rectangle alone.
        Picture crop{r.w, r.h, std::vector<u32>(size_t(r.w) * size_t(r.h))};
        for (int y = 0; y < r.h; y++)
            for (int x = 0; x < r.w; x++) crop.at(x, y) = in.at(r.x + x, r.y + y);
        // The reference gets the crop only, so a filter that gathered from pixels beyond the
        // rectangle would differ from it along the border.
        const std::vector<u32> plain =
            PlainGather(crop.px, r.w, r.h, GatherSettings{4, 128, 41, false, 0, 200, 256});
        for (int y = 0; y < r.h; y++)
            for (int x = 0; x < r.w; x++)
                ASSERT_EQ(out.at(r.x + x, r.y + y), plain[size_t(y) * size_t(r.w) + size_t(x)])
                    << x << "," << y;
    }
}

TEST(Aquarel, SameInputAndParametersGiveTheSameBytes) {
    FilterUnderTest<FilterUserGather> a, b;
    const Picture in = RandomPicture(3, 45, 31);
    const Picture first = a.Run(in);
    EXPECT_EQ(a.Run(in).px, first.px);
    EXPECT_EQ(b.Run(in).px, first.px);
}

} // namespace
