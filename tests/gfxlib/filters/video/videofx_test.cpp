/*
 * Tests the frame that video effects run in, with HalfInvert as a small effect that records its
 * arguments. A run must call RenderEffect once with the whole picture, whatever rectangle is asked
 * for, and start the destination as a copy of the input, so that pixels the effect leaves alone
 * keep their value. Other tests cover the size factor, the input rectangle, effects made without a
 * host, and inputs that must first be converted to 32-bit rows.
 */
#include "gfxlib/filters/video/videofx.h"

#include "gfxlib/filters/video/glowboxes.h"
#include "gfxlib/filters/video/metalsurface.h"

#include "../filterrun.h"
#include "gfxlib/filterdescription.h"

#include <gtest/gtest.h>

namespace {

// Inverts the left half of the destination and leaves the rest as it came; records what it got.
class HalfInvert : public VideoFX_Filter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<HalfInvert>(host); }
    float time = 0, length = 0;
    double sizeFactor = 0;
    int calls = 0;

    void RenderEffect(const EffectFrame* src, EffectFrame* dst, float t, float l) override {
        time = t;
        length = l;
        sizeFactor = GetFrameSizeFactor(src);
        calls++;
        for (int y = 0; y < dst->height; y++)
            for (int x = 0; x < dst->width / 2; x++) dst->Row(y)[x] = ~src->Row(y)[x];
    }
};

// clang-format off
const char HalfInvert::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x7E57")
    FILTER_RECORD_ENTRY("name", "Half invert")
    FILTER_RECORD_ENTRY("params", "int Amount; min=0; max=10; def=3;");
// clang-format on

TEST(VideoFx, EffectSeesTheWholePictureAndUntouchedPixelsKeepTheInput) {
    const Picture in = RandomPicture(5, 400, 400, 0xFFFFFFFFu);
    for (const IntRect& r : {IntRect(0, 0, 400, 400), IntRect(150, 30, 200, 101), IntRect(399, 399, 1, 1)}) {
        FilterUnderTest<HalfInvert> t;
        const Picture out = t.Run(in, r);
        auto& f = static_cast<HalfInvert&>(*t.filter);
        EXPECT_EQ(f.calls, 1);
        // A filter run passes a time of 1 and a length of 2; the tests that call RenderEffect
        // themselves pass the same pair.
        EXPECT_EQ(f.time, 1.0f);
        EXPECT_EQ(f.length, 2.0f);
        EXPECT_DOUBLE_EQ(f.sizeFactor, 1.0);
        EXPECT_EQ(f.params, t.host.params);
        for (int y = 0; y < in.h; y++)
            for (int x = 0; x < in.w; x++) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                // The split is at column 200 of the picture and not at the middle of the
                // rectangle, so the second rectangle, columns 150 to 349, holds both kinds of
                // pixel. The complement covers alpha too.
                const u32 want = !inside ? 0x5A5A5A5Au : (x < 200 ? ~in.at(x, y) : in.at(x, y));
                ASSERT_EQ(out.at(x, y), want) << x << "," << y;
            }
    }
}

TEST(VideoFx, SizeFactorOfAFrameAndTheWholeInputAsInputRectangle) {
    FilterUnderTest<HalfInvert> t;
    auto& f = static_cast<HalfInvert&>(*t.filter);
    // The pixel pointer is null, so the factor must come from width and height alone: the square
    // root of 1920000 is 1385.64, and a 400th of it is 3.4641.
    const EffectFrame big{nullptr, 1600, 1200, 6400};
    EXPECT_NEAR(f.GetFrameSizeFactor(&big), 3.4641016, 1e-7);
    auto image = ToImage(RandomPicture(1, 30, 20));
    KelImageAccessor accessor(image.get(), 0);
    t.host.inputs = {&accessor};
    IntRect r(3, 4, 5, 6);
    f.GetInputRect(&r, 0);
    // The small rectangle is replaced by the whole input, because an effect may read pixels far
    // from the ones it writes.
    EXPECT_EQ(r, IntRect(0, 0, 30, 20));
    // The host outlives the accessor, which was declared after it, so the pointer is taken out
    // before the accessor goes.
    t.host.inputs.clear();
}

TEST(VideoFx, EffectsWithoutParametersOrPictureHandThePictureOn) {
    // Made without a host: no parameters and no material picture to draw with.
    MetalSurfaceFilter metal;
    GlowBoxesFilter sparkle;
    for (VideoFX_EffectBase* effect :
         {static_cast<VideoFX_EffectBase*>(&metal), static_cast<VideoFX_EffectBase*>(&sparkle)}) {
        Picture in = RandomPicture(3, 9, 4, 0xFFFFFFFFu);
        std::vector<u32> out(in.px.size(), 0x5A5A5A5Au);
        // The stride is in bytes: 9 pixels of 4 bytes make 36.
        const EffectFrame src{reinterpret_cast<u8*>(in.px.data()), 9, 4, 36};
        EffectFrame dst{reinterpret_cast<u8*>(out.data()), 9, 4, 36};
        effect->RenderEffect(&src, &dst, 1.0f, 2.0f);
        EXPECT_EQ(out, in.px);
    }
}

TEST(VideoFx, InputThatIsNotThirtyTwoBitRowsIsCopiedFirst) {
    // A 24-bit input is converted line by line; the effect must see the same picture.
    const Picture in = RandomPicture(9, 37, 23);
    auto wide = ToImage(in);
    KelImage narrow;
    ASSERT_TRUE(narrow.CopyFrom(*wide));
    ASSERT_TRUE(narrow.ConvertFormat(PF_RGB24));
    KelImageAccessor accessor(&narrow, 0);
    for (const IntRect& r : {IntRect(0, 0, 37, 23), IntRect(4, 5, 20, 11)}) {
        FilterUnderTest<HalfInvert> t;
        t.host.inputs = {&accessor};
        KelImage output(37, 23, PF_ARGB32);
        output.Fill(0x5A5A5A5Au);
        KelImageAccessor out(&output, 0);
        // The steps of a run in their order: set up for the rectangle, produce the lines, finish.
        // They are called by hand because the input here is an image of another format and not a
        // Picture.
        t.filter->Run(r, 37, 23);
        t.filter->ProcessLines(&out);
        t.filter->Finish();
        t.host.inputs.clear();
        const Picture got = FromImage(output);
        FilterUnderTest<HalfInvert> u;
        // The same picture given as 32-bit rows is the reference; outside the rectangle both
        // outputs keep the fill.
        const Picture want = u.Run(in, r);
        EXPECT_EQ(got.px, want.px);
    }
}

} // namespace
