/*
 * Builds a network of nine sub-filters and drives it from three user settings. The picture takes
 * two branches to the blend: one through colour boost A alone, the other inverted, passed through
 * colour boost B and blurred. The blended result then runs through the gamma and contrast stages
 * to the output. Init makes and connects the stages and sets their fixed parameters; PassParams
 * sets only the values that follow the user's settings, and needs every stage to exist.
 */
#include "gfxlib/filters/sketch/paperdrawing.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/blend/blend.h"
#include "gfxlib/filters/blur/gaussblur.h"
#include "gfxlib/filters/channel/invert.h"
#include "gfxlib/filters/colour/colorboost.h"
#include "gfxlib/filters/curve/contrastbrightness.h"
#include "gfxlib/filters/curve/gamma.h"

#include <cmath>

// clang-format off
const char Mer_PaperDrawing::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9030")
    FILTER_RECORD_ENTRY("name", "Paper Drawing")
    FILTER_RECORD_ENTRY("params",
        "pct Thickness; def=40;"
        "pct Color strength; def=35;"
        "pct Brightness; def=40;");
// clang-format on

namespace {

constexpr const char* kThickness = "Thickness";
constexpr const char* kColorStrength = "Color strength";
constexpr const char* kBrightness = "Brightness";
// The colour boost's one parameter.
constexpr const char* kIntensity = "Intensity";
constexpr int kColorDodge = 10;

struct StageRecord {
    const char* description;
    FilterFactory factory;
};

} // namespace

PaperDrawingValues PaperDrawingValuesFor(double thickness, double colourStrength, double brightness) {
    PaperDrawingValues v;
    // The strength counts squared, so low settings add little colour: 0.35 gives 5.5125, cut to 5,
    // and an intensity of -95. The cut comes before the 100 is taken off.
    v.colourIntensity = int(std::trunc(colourStrength * 45.0 * colourStrength)) - 100;
    v.blurRadius = thickness + 1.5;
    // The cut is towards zero on both sides of the middle: 0.45 gives -1.5 and so -1, 0.55 gives
    // 1.5 and so 1.
    v.finalBrightness = int(std::trunc(brightness * 30.0 - 15.0));
    v.finalGamma = brightness * 0.6 + 0.5;
    return v;
}

void Mer_PaperDrawing::Init() {
    // The records must stand in the order of the Stage enum, because stages_ is filled by position
    // and read by enum name.
    const StageRecord records[kStageCount] = {
        {FilterColorBoost::FilterDescriptionText, FilterColorBoost::Factory},
        {FilterColorBoost::FilterDescriptionText, FilterColorBoost::Factory},
        {Soltera_Invert::FilterDescriptionText, Soltera_Invert::Factory},
        {Mer_GaussBlur::FilterDescriptionText, Mer_GaussBlur::Factory},
        {Mer_Blend::FilterDescriptionText, Mer_Blend::Factory},
        {Mer_Gamma::FilterDescriptionText, Mer_Gamma::Factory},
        {Mer_Gamma::FilterDescriptionText, Mer_Gamma::Factory},
        {Mer_ContrastBrightness::FilterDescriptionText, Mer_ContrastBrightness::Factory},
        {Mer_ContrastBrightness::FilterDescriptionText, Mer_ContrastBrightness::Factory},
    };
    for (int i = 0; i < kStageCount; i++) {
        stages_[i] = AddSubFilter(records[i].description, records[i].factory);
        // The slots after a failed one stay null and nothing gets connected; PassParams then finds
        // a null stage and leaves.
        if (!stages_[i]) return;
    }
    GfxFilter* const* s = stages_;
    ConnectInput(0, s[kColourBoostA], 0);
    Connect(s[kColourBoostA], s[kBlend], 0);
    ConnectInput(0, s[kInvert], 0);
    Connect(s[kInvert], s[kColourBoostB], 0);
    Connect(s[kColourBoostB], s[kBlur], 0);
    Connect(s[kBlur], s[kBlend], 1);
    Connect(s[kBlend], s[kGammaA], 0);
    Connect(s[kGammaA], s[kContrastA], 0);
    Connect(s[kContrastA], s[kContrastB], 0);
    // The flow differs from the order of making: gamma B is made before both contrast stages but
    // comes last, after contrast B.
    Connect(s[kContrastB], s[kGammaB], 0);
    Connect(s[kGammaB], this, 0);
    s[kBlend]->host->params->SetDouble(Mer_Blend::kBlendMethod, kColorDodge);
    s[kColourBoostB]->host->params->SetDouble(kIntensity, -100);
    s[kGammaA]->host->params->SetDouble(Mer_Gamma::kGamma, 0.25);
    s[kContrastA]->host->params->SetDouble(Mer_ContrastBrightness::kContrast, 0);
    s[kContrastA]->host->params->SetDouble(Mer_ContrastBrightness::kBrightness, -25);
    // Contrast B has only its contrast fixed here; its brightness comes from PassParams, as do
    // colour boost A's intensity, the blur radius and gamma B.
    s[kContrastB]->host->params->SetDouble(Mer_ContrastBrightness::kContrast, 50);
}

void Mer_PaperDrawing::PassParams() {
    if (!host) return;
    for (GfxFilter* s : stages_)
        if (!s) return;
    FilterParams& p = *host->params;
    const PaperDrawingValues v =
        PaperDrawingValuesFor(p.GetDoubleByName(kThickness, 8.0), p.GetDoubleByName(kColorStrength, 1.0),
                              p.GetDoubleByName(kBrightness, 1.0));
    stages_[kColourBoostA]->host->params->SetInt(kIntensity, v.colourIntensity);
    stages_[kBlur]->host->params->SetDouble(Mer_GaussBlur::kRadius, v.blurRadius);
    stages_[kContrastB]->host->params->SetInt(Mer_ContrastBrightness::kBrightness, v.finalBrightness);
    stages_[kGammaB]->host->params->SetDouble(Mer_Gamma::kGamma, v.finalGamma);
}
