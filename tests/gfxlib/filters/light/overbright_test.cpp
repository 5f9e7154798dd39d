#include "gfxlib/filters/light/overbright.h"

#include "../filterrun.h"
#include "gfxlib/blend.h"
#include "gfxlib/filters/blur/gaussblur.h"
#include "gfxlib/filters/light/partialthreshold.h"

#include <gtest/gtest.h>

namespace {

TEST(Overbright, NothingAboveTheThresholdLeavesThePicture) {
    // Every pixel has a channel at or below 150: all become black, blur to black and add nothing.
    Picture in = RandomPicture(3, 37, 23);
    for (size_t i = 0; i < in.px.size(); i++)
        in.px[i] = (in.px[i] & ~(0xFFu << (8 * (i % 3)))) | u32(i % 151) << (8 * (i % 3));
    FilterUnderTest<Tal_OverBright> t;
    EXPECT_EQ(t.Run(in).px, in.px);
    EXPECT_EQ(t.Run(in, IntRect(4, 5, 20, 9)).px, [&] {
        Picture want = in;
        for (int y = 0; y < in.h; y++)
            for (int x = 0; x < in.w; x++)
                if (x < 4 || x >= 24 || y < 5 || y >= 14) want.at(x, y) = 0x5A5A5A5Au;
        return want.px;
    }());
}

TEST(Overbright, AddsTheBlurredHighlightsToThePicture) {
    for (int radius : {2, 9}) {
        for (int threshold : {150, 40}) {
            const Picture in = RandomPicture(u32(radius * 7 + threshold), 41, 29);
            FilterUnderTest<Tal_OverBright> t;
            t.host.params->SetInt(Tal_OverBright::kRadius, radius);
            t.host.params->SetInt(Tal_OverBright::kThreshold, threshold);
            // The stages by hand over the whole picture: the threshold is pointwise, so its mirrored
            // margin is the threshold of the mirrored picture.
            FilterUnderTest<Tal_Threshold> thr;
            thr.host.params->SetInt(Tal_Threshold::kThreshold, threshold);
            FilterUnderTest<Mer_GaussBlur> blur;
            blur.host.params->SetDouble(Mer_GaussBlur::kRadius, radius);
            const Picture bright = blur.Run(thr.Run(in));
            const Picture out = t.Run(in);
            for (size_t i = 0; i < in.px.size(); i++)
                ASSERT_EQ(out.px[i], BlendPixel(in.px[i], bright.px[i], BLEND_ADD))
                    << "radius " << radius << " threshold " << threshold << " pixel " << i;
        }
    }
}

} // namespace
