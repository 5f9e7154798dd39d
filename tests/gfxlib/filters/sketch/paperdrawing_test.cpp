/*
 * Checks the paper drawing filter at three levels: the numbers derived from its settings, the
 * parameters its inner stages receive, and the finished pixels. The pixel test rebuilds the
 * network by hand, running a separate filter for each stage, and wants the same picture bit for
 * bit. Two branches start from the input, a Color Dodge blend joins them, and gamma and contrast
 * stages finish the tone.
 */
#include "gfxlib/filters/sketch/paperdrawing.h"

#include "../pixelcases.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/blend/blend.h"
#include "gfxlib/filters/blur/gaussblur.h"
#include "gfxlib/filters/channel/invert.h"
#include "gfxlib/filters/colour/colorboost.h"
#include "gfxlib/filters/curve/contrastbrightness.h"
#include "gfxlib/filters/curve/gamma.h"

namespace {

TEST(PaperDrawing, Record) {
    const FilterDescription d(Mer_PaperDrawing::FilterDescriptionText);
    EXPECT_EQ(d.id, 0x9030);
    EXPECT_STREQ(d.name.Text(), "Paper Drawing");
}

double StageDouble(Mer_PaperDrawing& f, Mer_PaperDrawing::Stage s, const char* name) {
    return f.StageFilter(s)->host->params->GetDoubleByName(name, 0);
}

TEST(PaperDrawing, DerivedValuesFromTheDefaults) {
    FilterUnderTest<Mer_PaperDrawing> t;
    auto& f = *static_cast<Mer_PaperDrawing*>(t.filter.get());
    // The run comes before the reads, so the stage parameters checked below are those a run has
    // worked with.
    t.Run(RandomPicture(1, 6, 5));
    EXPECT_EQ(StageDouble(f, Mer_PaperDrawing::kColourBoostA, "Intensity"), -95);
    EXPECT_DOUBLE_EQ(StageDouble(f, Mer_PaperDrawing::kBlur, Mer_GaussBlur::kRadius), 4.7);
    EXPECT_EQ(StageDouble(f, Mer_PaperDrawing::kContrastB, Mer_ContrastBrightness::kBrightness), -3);
    EXPECT_DOUBLE_EQ(StageDouble(f, Mer_PaperDrawing::kGammaB, Mer_Gamma::kGamma), 0.74);
    // The fixed ones.
    EXPECT_EQ(StageDouble(f, Mer_PaperDrawing::kBlend, Mer_Blend::kBlendMethod), 10);
    EXPECT_EQ(StageDouble(f, Mer_PaperDrawing::kColourBoostB, "Intensity"), -100);
    EXPECT_EQ(StageDouble(f, Mer_PaperDrawing::kGammaA, Mer_Gamma::kGamma), 0.25);
    EXPECT_EQ(StageDouble(f, Mer_PaperDrawing::kContrastA, Mer_ContrastBrightness::kContrast), 0);
    EXPECT_EQ(StageDouble(f, Mer_PaperDrawing::kContrastA, Mer_ContrastBrightness::kBrightness), -25);
    EXPECT_EQ(StageDouble(f, Mer_PaperDrawing::kContrastB, Mer_ContrastBrightness::kContrast), 50);
}

TEST(PaperDrawing, DerivedValuesAtTheEnds) {
    struct Case {
        double t, c, b;
        int intensity;
        double radius;
        int brightness;
        double gamma;
    };
    // The rows fit a radius of t + 1.5, a gamma of 0.5 + 0.6b and a brightness of 30b - 15 cut
    // toward zero: b = 0.45 gives -1.5, expected as -1. The intensity does not climb in a straight
    // line: c = 0.35 gains only 5 of the 45 steps from -100 to -55.
    for (const Case& c :
         {Case{0, 0, 0, -100, 1.5, -15, 0.5}, Case{8, 1, 1, -55, 9.5, 15, 1.1},
          Case{3.2, 0.35, 0.4, -95, 4.7, -3, 0.74}, Case{1.6, 0.15, 0.45, -99, 3.1, -1, 0.77}}) {
        const PaperDrawingValues v = PaperDrawingValuesFor(c.t, c.c, c.b);
        EXPECT_EQ(v.colourIntensity, c.intensity) << c.c;
        EXPECT_DOUBLE_EQ(v.blurRadius, c.radius) << c.t;
        EXPECT_EQ(v.finalBrightness, c.brightness) << c.b;
        EXPECT_DOUBLE_EQ(v.finalGamma, c.gamma) << c.b;
    }
}

// One stage run on its own picture.
template <class F> Picture Stage(const Picture& in, const char* settings = nullptr) {
    FilterUnderTest<F> t;
    if (settings) t.host.params->LoadText(settings);
    return t.Run(in);
}

template <class F> Picture Stage2(const Picture& a, const Picture& b, const char* settings) {
    FilterUnderTest<F> t;
    t.host.params->LoadText(settings);
    auto ia = ToImage(a), ib = ToImage(b);
    KelImageAccessor aa(ia.get(), 0), ab(ib.get(), 0);
    // The order matters: a becomes input 0 and b input 1. The output takes its size from a alone,
    // so both pictures must be equally large.
    t.host.inputs = {&aa, &ab};
    KelImage output(u32(a.w), u32(a.h), u32(PF_ARGB32));
    KelImageAccessor out(&output, 0);
    t.filter->Run(IntRect(0, 0, a.w, a.h), a.w, a.h);
    t.filter->ProcessLines(&out);
    t.filter->Finish();
    // The accessors are destroyed before t, which was declared first, so the host must drop its
    // pointers to them here.
    t.host.inputs.clear();
    return FromImage(output);
}

TEST(PaperDrawing, IsTheChainOfItsStages) {
    struct Case {
        const char* settings;
        const char* boost;
        const char* blur;
        const char* last;
        const char* gamma;
    };
    for (const Case& c : {Case{"Thickness=40\nColor strength=35\nBrightness=40", "Intensity=-95",
                               "Radius=4.7", "Contrast=50\nBrightness=-3", "Gamma=0.74"},
                          Case{"Thickness=100\nColor strength=0\nBrightness=50", "Intensity=-100",
                               "Radius=9.5", "Contrast=50\nBrightness=0", "Gamma=0.8"}}) {
        const Picture in = RandomPicture(31, 37, 23);
        const Picture base = Stage<FilterColorBoost>(in, c.boost);
        const Picture layer = Stage<Mer_GaussBlur>(
            Stage<FilterColorBoost>(Stage<Soltera_Invert>(in), "Intensity=-100"), c.blur);
        // Color Dodge is not symmetric, so swapping base and layer would give another picture.
        const Picture dodged = Stage2<Mer_Blend>(base, layer, "Blend Method=Color Dodge\nOpacity=256");
        // Read from the inside out: gamma 0.25, then the fixed darkening, then the contrast that
        // depends on the settings. Each step returns whole 32-bit pixels, so its rounding is part
        // of the expected result and steps cannot be merged or reordered.
        const Picture toned = Stage<Mer_ContrastBrightness>(
            Stage<Mer_ContrastBrightness>(Stage<Mer_Gamma>(dodged, "Gamma=0.25"),
                                          "Contrast=0\nBrightness=-25"),
            c.last);
        const Picture want = Stage<Mer_Gamma>(toned, c.gamma);
        FilterUnderTest<Mer_PaperDrawing> t;
        t.host.params->LoadText(c.settings);
        ASSERT_EQ(t.Run(in).px, want.px) << c.settings;
    }
}

TEST(PaperDrawing, FlatPicturesBecomeFlatPaper) {
    FilterUnderTest<Mer_PaperDrawing> t;
    for (u32 flat : {0xFF808080u, 0xFF3060C0u, 0xFFFFFFFFu}) {
        // Only evenness is checked, not the colour. Border pixels count too, so the blur must not
        // let anything from beyond the picture shade its rim.
        const Picture out = t.Run(Picture{11, 8, std::vector<u32>(88, flat)});
        for (u32 p : out.px) ASSERT_EQ(p, out.px[0]) << std::hex << flat;
    }
}

} // namespace
