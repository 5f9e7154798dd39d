#include "gfxlib/filters/texture/twirlies.h"

#include "../filterrun.h"
#include "gfxlib/filters/texture/edgecircles.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

TEST(Twirlies, FlatPictureComesOutAsItWentInButOpaque) {
    FilterUnderTest<Tal_Twirlies> t;
    for (int brush : {2, 7, 25}) {
        t.host.params->SetInt(Tal_Twirlies::kBrushSize, brush);
        const Picture in{40, 30, std::vector<u32>(40 * 30, 0x80336699u)};
        const Picture out = t.Run(in);
        for (u32 p : out.px) ASSERT_EQ(p, 0xFF336699u) << "brush " << brush;
    }
}

TEST(Twirlies, RingsAppearAlongEdges) {
    FilterUnderTest<Tal_Twirlies> t;
    Picture in{48, 48, std::vector<u32>(48 * 48, 0xFF202020u)};
    for (int y = 0; y < 48; y++)
        for (int x = 24; x < 48; x++) in.at(x, y) = 0xFFE0E0E0u;
    const Picture out = t.Run(in);
    // Far from the edge nothing but the (texturized) flat colours; near it, mixed ring colours.
    std::set<u32> nearEdge;
    for (int y = 10; y < 38; y++)
        for (int x = 16; x < 32; x++) nearEdge.insert(out.at(x, y));
    EXPECT_GT(nearEdge.size(), 4u);
    for (u32 p : out.px) EXPECT_EQ(p >> 24, 0xFFu);
}

TEST(EdgeCircles, DetailSetsTheGridStep) {
    // A single white pixel on black: only a circle centred on it, in its colour, shows, so a change
    // tells whether the grid (steps 4 .. 1 for Detail 1 .. 4) visits that pixel.
    for (const auto& [detail, px, drawn] :
         {std::tuple{4, 5, true}, std::tuple{1, 5, false}, std::tuple{1, 8, true}, std::tuple{2, 6, true},
          std::tuple{2, 7, false}}) {
        FilterUnderTest<Tal_EdgeCircles> t;
        t.host.params->SetInt(Tal_EdgeCircles::kDetail, detail);
        t.host.params->SetInt(Tal_EdgeCircles::kThreshold, 0);
        t.host.params->SetInt(Tal_EdgeCircles::kRadius, 6);
        t.host.params->SetInt(Tal_EdgeCircles::kRadiusAffectsAlpha, 0);
        Picture in{20, 20, std::vector<u32>(400, 0xFF000000u)};
        in.at(px, px) = 0xFFFFFFFFu;
        const Picture out = t.Run(in);
        int changed = 0;
        for (size_t i = 0; i < out.px.size(); i++) changed += out.px[i] != in.px[i];
        EXPECT_EQ(changed > 0, drawn) << "detail " << detail << " pixel " << px;
    }
}

TEST(EdgeCircles, ThresholdHolds) {
    FilterUnderTest<Tal_EdgeCircles> t;
    t.host.params->SetInt(Tal_EdgeCircles::kThreshold, 255);
    const Picture in = RandomPicture(3, 25, 25);
    EXPECT_EQ(t.Run(in).px, in.px);
}

} // namespace
