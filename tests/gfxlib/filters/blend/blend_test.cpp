/*
 * Runs the two-input blend filters on pairs of equally sized pictures and compares the output with
 * per-pixel formulas. RunTwo wires both pictures into the filter's host, drives one complete run
 * and hands back the output. Parameters set on a host stay in force for later runs of the same
 * test, so the order of the settings matters.
 */
#include "gfxlib/filters/blend/blend.h"

#include "../pixelcases.h"
#include "gfxlib/blend.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/blend/multiplyblend.h"

namespace {

// A two-input run: a and b of the same size.
template <class F> Picture RunTwo(FilterUnderTest<F>& t, const Picture& a, const Picture& b) {
    auto ia = ToImage(a), ib = ToImage(b);
    KelImageAccessor aa(ia.get(), 0), ab(ib.get(), 0);
    KelImage output(u32(a.w), u32(a.h), u32(PF_ARGB32));
    output.Fill(0x5A5A5A5Au);
    KelImageAccessor out(&output, 0);
    // The host gets pointers to accessors that live on this stack frame, which is why the list is
    // emptied again before returning.
    t.host.inputs = {&aa, &ab};
    t.filter->Run(IntRect(0, 0, a.w, a.h), a.w, a.h);
    t.filter->ProcessLines(&out);
    t.filter->Finish();
    t.host.inputs.clear();
    return FromImage(output);
}

TEST(BlendStages, Records) {
    const FilterDescription blend(Mer_Blend::FilterDescriptionText);
    EXPECT_EQ(blend.id, 0x9200);
    ASSERT_EQ(blend.inputNames.Count(), 2u);
    EXPECT_STREQ(blend.inputNames[1].Text(), "Input2");
    FilterParams p(blend.params.Text());
    EXPECT_EQ(p.GetIntByName("Opacity", 0), 256);
    EXPECT_EQ(p.GetIntByName("Blend Method", 0), 0);
    const FilterDescription mul(FilterBlend::FilterDescriptionText);
    EXPECT_EQ(mul.id, 0x1013);
    EXPECT_EQ(mul.inputNames.Count(), 2u);
}

TEST(BlendStages, OpacityAndModes) {
    FilterUnderTest<Mer_Blend> t;
    const Picture a = RandomPicture(1, 19, 5, 0xFFFFFFFFu), b = RandomPicture(2, 19, 5, 0xFFFFFFFFu);
    t.host.params->SetInt("Opacity", 0);
    EXPECT_EQ(RunTwo(t, a, b).px, a.px);
    t.host.params->SetInt("Opacity", 256);
    // Full opacity with the default method 0 replaces the first input by the second.
    EXPECT_EQ(RunTwo(t, a, b).px, b.px);
    t.host.params->SetOption("Blend Method", BlendModeNames[BLEND_ADD]);
    // Opacity is still 256 here. Each byte adds 200 + 100 = 300 and is limited to 255, alpha like
    // the colours.
    EXPECT_EQ(RunTwo(t, Picture{1, 1, {0xC8C8C8C8u}}, Picture{1, 1, {0x64646464u}}).px[0], 0xFFFFFFFFu);
    for (int mode = 0; mode < BlendModeCount; mode++)
        for (int opacity : {0, 77, 256}) {
            t.host.params->SetOption("Blend Method", BlendModeNames[mode]);
            t.host.params->SetInt("Opacity", opacity);
            const Picture out = RunTwo(t, a, b);
            for (size_t i = 0; i < a.px.size(); i++)
                ASSERT_EQ(out.px[i], BlendPixelOpacity(a.px[i], b.px[i], mode, u32(opacity))) << mode;
        }
}

TEST(BlendStages, MultiplyRoundsUp) {
    FilterUnderTest<FilterBlend> t;
    // The added 510 lifts even zero: (0 * 0 + 510) >> 8 = 1 for red. Green gives (128 * 255 + 510)
    // >> 8 = 129, or 0x81, and 255 * 255 gives exactly 255, so no byte spills into the next.
    EXPECT_EQ(RunTwo(t, Picture{1, 1, {0xFF0080FFu}}, Picture{1, 1, {0xFF00FFFFu}}).px[0], 0xFF0181FFu);
    const Picture a = RandomPicture(3, 33, 3, 0xFFFFFFFFu), b = RandomPicture(4, 33, 3, 0xFFFFFFFFu);
    const Picture out = RunTwo(t, a, b);
    for (size_t i = 0; i < a.px.size(); i++) {
        u32 want = 0;
        for (int c = 0; c < 4; c++) want |= ((Byte(a.px[i], c) * Byte(b.px[i], c) + 510) >> 8) << (8 * c);
        ASSERT_EQ(out.px[i], want);
    }
}

} // namespace
