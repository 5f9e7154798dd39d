#include "gfxlib/filters/painting/watercolor.h"

#include "edgecirclesreference.h"
#include "gfxlib/filters/painting/bleed.h"
#include "gfxlib/filters/rank/circlerank.h"
#include "stagechain.h"

#include <gtest/gtest.h>

namespace {

// Four steps of strong bleeding along the crosshatch with a bias of 3, then the circular rank of
// the brightness at its own radius: the network over a rectangle equals the stages run by hand.
TEST(Watercolor, IsTheBleedingThenTheRankWithTheFixedValues) {
    for (int brightness : {50, 0, 100, 23}) {
        FilterUnderTest<Tal_WaterColor> t;
        t.host.params->SetInt(Tal_WaterColor::kBrightness, brightness);
        FilterUnderTest<Tal_Bleed> bleed;
        bleed.host.params->SetInt(Tal_Bleed::kTexture, 4);
        bleed.host.params->SetInt(Tal_Bleed::kSteps, 4);
        bleed.host.params->SetInt(Tal_Bleed::kBias, 3);
        bleed.host.params->SetInt(Tal_Bleed::kBleeding, 0);
        FilterUnderTest<Mer_CircleRank> rank;
        rank.host.params->SetInt(Mer_CircleRank::kRank, brightness);
        const Picture in = NoisyPicture(u32(brightness + 1), 57, 45, 90);
        const IntRect r(6, 4, 45, 33);
        EXPECT_EQ(t.Run(in, r).px,
                  RunChain({{bleed.filter.get(), &bleed.host}, {rank.filter.get(), &rank.host}}, in, r).px)
            << "brightness " << brightness;
    }
}

TEST(Watercolor, FlatPictureKeepsItsColour) {
    // Mixing colours of one range truncates at most one below it, once per step of the four, and
    // never rises above it; the rank keeps what it is given.
    FilterUnderTest<Tal_WaterColor> t;
    for (u32 colour : {0x5A8CC3u, 0xFFFFFFu, 0x010203u}) {
        const Picture in{40, 30, std::vector<u32>(1200, 0xFF000000u | colour)};
        for (u32 p : t.Run(in).px)
            for (int s = 0; s < 24; s += 8) {
                const int got = int((p >> s) & 255), was = int((colour >> s) & 255);
                ASSERT_LE(got, was) << std::hex << colour;
                ASSERT_GE(got, was - 4) << std::hex << colour;
            }
    }
}

} // namespace
