/*
 * Builds a small filter network in which the input goes through threshold and blur and is then
 * blended with the untouched input, while PassParams hands this filter's settings to the
 * sub-filters.
 */
#include "gfxlib/filters/light/overbright.h"

#include "gfxlib/blend.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/blend/blend.h"
#include "gfxlib/filters/blur/gaussblur.h"
#include "gfxlib/filters/light/partialthreshold.h"

// clang-format off
const char Tal_OverBright::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5355")
    FILTER_RECORD_ENTRY("name", "_OverBright")
    FILTER_RECORD_ENTRY("params",
        "int Radius; min=2; max=60; def=30;"
        "int Threshold; min=1; max=255; def=150;");
// clang-format on

void Tal_OverBright::Init() {
    blur_ = AddSubFilter(Mer_GaussBlur::FilterDescriptionText, Mer_GaussBlur::Factory);
    threshold_ = AddSubFilter(Tal_Threshold::FilterDescriptionText, Tal_Threshold::Factory);
    blend_ = AddSubFilter(Mer_Blend::FilterDescriptionText, Mer_Blend::Factory);
    // If a sub-filter is missing nothing gets connected, and PassParams returns early on the same
    // test.
    if (!blur_ || !threshold_ || !blend_) return;
    ConnectInput(0, threshold_, 0);
    Connect(threshold_, blur_, 0);
    ConnectInput(0, blend_, 0);
    // The blurred highlights go to the blend's input 1, over the original picture on input 0.
    Connect(blur_, blend_, 1);
    Connect(blend_, this, 0);
}

void Tal_OverBright::PassParams() {
    if (!host || !blur_ || !threshold_ || !blend_) return;
    FilterParams& p = *host->params;
    // The threshold keeps its black replacement and replaces the dark side: only highlights are left.
    blur_->host->params->SetDouble(Mer_GaussBlur::kRadius, double(p.GetIntByName(kRadius, 0)));
    threshold_->host->params->SetInt(Tal_Threshold::kThreshold, p.GetIntByName(kThreshold, 0));
    // With addition, the areas the threshold made black add nothing, so the picture changes only
    // where blurred highlights reach.
    blend_->host->params->SetInt(Mer_Blend::kBlendMethod, BLEND_ADD);
}
