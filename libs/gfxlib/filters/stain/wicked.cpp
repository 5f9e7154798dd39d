/*
 * Builds a fixed network of three filters and sets their parameters; it does no pixel work itself.
 * The input feeds both the crystallizing stage and the first input of the blend, while the
 * crystals pass through the waves into the blend's second input.
 */
#include "gfxlib/filters/stain/wicked.h"

#include "gfxlib/blend.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/blend/blend.h"
#include "gfxlib/filters/region/crystallize.h"
#include "gfxlib/filters/stain/watery.h"

// clang-format off
const char Tal_Wicked::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5357")
    FILTER_RECORD_ENTRY("name", "_Wicked")
    FILTER_RECORD_ENTRY("params", "");
// clang-format on

void Tal_Wicked::Init() {
    crystal_ = AddSubFilter(FilterPixelCrystalize::FilterDescriptionText, FilterPixelCrystalize::Factory);
    watery_ = AddSubFilter(Tal_Watery::FilterDescriptionText, Tal_Watery::Factory);
    blend_ = AddSubFilter(Mer_Blend::FilterDescriptionText, Mer_Blend::Factory);
    // PassParams repeats this test, as it reaches through the same three pointers.
    if (!crystal_ || !watery_ || !blend_) return;
    ConnectInput(0, crystal_, 0);
    Connect(crystal_, watery_, 0);
    ConnectInput(0, blend_, 0);
    Connect(watery_, blend_, 1);
    Connect(blend_, this, 0);
}

void Tal_Wicked::PassParams() {
    if (!crystal_ || !watery_ || !blend_) return;
    crystal_->host->params->SetInt("Regions", 10000);
    FilterParams& wave = *watery_->host->params;
    // The wave stage makes its step count odd, so 6 runs as 7. It divides k2, c1, c2 and d1 by
    // 1000: 940 damps by 0.94 per step.
    wave.SetInt(Tal_Watery::kSteps, 6);
    wave.SetInt(Tal_Watery::kK, 4);
    wave.SetInt(Tal_Watery::kK2, 250);
    wave.SetInt(Tal_Watery::kC1, 285);
    wave.SetInt(Tal_Watery::kC2, 500);
    wave.SetInt(Tal_Watery::kD1, 940);
    blend_->host->params->SetInt(Mer_Blend::kBlendMethod, BLEND_DARKEN);
}
