#include "gfxlib/filters/painting/painterly.h"

#include "edgecirclesreference.h"
#include "gfxlib/filters/rank/rankmax.h"
#include "gfxlib/filters/region/gather.h"
#include "gfxlib/filters/sharpen/unsharpmask.h"
#include "stagechain.h"

#include <gtest/gtest.h>

namespace {

struct PainterlySettings {
    int sharpness, spot;
};

const PainterlySettings kSettings[] = {{250, 50}, {0, 0}, {500, 100}, {120, 33}};

void Set(FilterUnderTest<Tal_Painterly>& t, const PainterlySettings& s) {
    t.host.params->SetInt(Tal_Painterly::kSharpness, s.sharpness);
    t.host.params->SetInt(Tal_Painterly::kSpotSize, s.spot);
}

TEST(Impressionism, FlatPictureComesOutAsItWentInButOpaque) {
    FilterUnderTest<Tal_Painterly> t;
    for (const PainterlySettings& s : kSettings) {
        Set(t, s);
        const Picture in{33, 28, std::vector<u32>(33 * 28, 0x205A8CC3u)};
        for (u32 p : t.Run(in).px) ASSERT_EQ(p, 0xFF5A8CC3u) << "spot " << s.spot;
    }
}

// Spots gathered from the highest channel down with no lightness offset, widened by the maximum of
// the spot size (at least its smallest radius 1), sharpened by the sharpness at the mask's own
// radius: the network over a rectangle equals the three stages run by hand.
TEST(Impressionism, IsGatherThenMaximumThenSharpening) {
    for (const PainterlySettings& s : kSettings) {
        FilterUnderTest<Tal_Painterly> t;
        Set(t, s);
        FilterUnderTest<FilterGather> gather;
        gather.host.params->SetInt(FilterGather::kSortBy, 0);
        gather.host.params->SetInt(FilterGather::kLightness, 0);
        FilterUnderTest<Mer_RankMax> max;
        const double spot = s.spot * 5.0 / 100;
        max.host.params->SetDouble(Mer_RankMax::kRadius, spot < 1 ? 1 : spot);
        FilterUnderTest<Mer_UnsharpMask> sharpen;
        sharpen.host.params->SetInt(Mer_UnsharpMask::kStrength, s.sharpness);
        const Picture in = NoisyPicture(u32(s.spot + 2), 64, 60, 120);
        const IntRect r(12, 13, 37, 31);
        EXPECT_EQ(t.Run(in, r).px, RunChain({{gather.filter.get(), &gather.host},
                                             {max.filter.get(), &max.host},
                                             {sharpen.filter.get(), &sharpen.host}},
                                            in, r)
                                       .px)
            << "sharpness " << s.sharpness << " spot " << s.spot;
    }
}

} // namespace
