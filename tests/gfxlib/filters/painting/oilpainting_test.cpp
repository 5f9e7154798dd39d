#include "gfxlib/filters/painting/oilpainting.h"

#include "edgecirclesreference.h"
#include "gfxlib/filters/painting/edgecircles2.h"
#include "gfxlib/filters/rank/circlerank.h"
#include "stagechain.h"

#include <gtest/gtest.h>

namespace {

struct OilSettings {
    int brightness, brush, precision;
};

const OilSettings kSettings[] = {{50, 40, 45}, {0, 0, 100}, {100, 100, 0}, {30, 77, 13}};

void Set(FilterUnderTest<Tal_Aquarel>& t, const OilSettings& s) {
    t.host.params->SetInt(Tal_Aquarel::kBrightness, s.brightness);
    t.host.params->SetInt(Tal_Aquarel::kBrushSize, s.brush);
    t.host.params->SetInt(Tal_Aquarel::kPrecision, s.precision);
}

TEST(OilPainting, FlatPictureComesOutAsItWentInButOpaque) {
    FilterUnderTest<Tal_Aquarel> t;
    for (const OilSettings& s : kSettings) {
        Set(t, s);
        const Picture in{37, 26, std::vector<u32>(37 * 26, 0x7F5A8CC3u)};
        for (u32 p : t.Run(in).px) ASSERT_EQ(p, 0xFF5A8CC3u) << "precision " << s.precision;
    }
}

// Rings of radius brush / 2 + 20 (the brush in percent of 50), then the circular rank of the
// brightness over a disc of radius 5.5 - precision / 25: the network over a rectangle inside the
// picture equals the two stages run by hand with those values.
TEST(OilPainting, IsTheRingsThenTheRankWithTheDerivedValues) {
    for (const OilSettings& s : kSettings) {
        FilterUnderTest<Tal_Aquarel> t;
        Set(t, s);
        FilterUnderTest<Tal_EdgeCircles2> edges;
        edges.host.params->SetInt(Tal_EdgeCircles2::kRadius, s.brush / 2 + 20);
        FilterUnderTest<Mer_CircleRank> rank;
        rank.host.params->SetInt(Mer_CircleRank::kRank, s.brightness);
        rank.host.params->SetDouble(Mer_CircleRank::kRadius, 5.5 - s.precision * 4.0 / 100);
        const Picture in = NoisyPicture(u32(s.brush + s.precision), 64, 52, 40);
        const IntRect r(9, 7, 41, 33);
        EXPECT_EQ(t.Run(in, r).px,
                  RunChain({{edges.filter.get(), &edges.host}, {rank.filter.get(), &rank.host}}, in, r).px)
            << "brightness " << s.brightness << " brush " << s.brush << " precision " << s.precision;
    }
}

} // namespace
