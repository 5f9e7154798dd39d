/*
 * Chains two existing filters: the input feeds the texture stage, its result feeds the circle
 * stage, and that result becomes this filter's own. Init builds the chain, and PassParams sets the
 * stage parameters that differ from their defaults.
 */
#include "gfxlib/filters/texture/twirlies.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/texture/applytexture.h"
#include "gfxlib/filters/texture/edgecircles.h"

// clang-format off
const char Tal_Twirlies::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5354")
    FILTER_RECORD_ENTRY("name", "_Twirlies")
    FILTER_RECORD_ENTRY("params",
        "int Brush size; min=2; max=25; def=7;");
// clang-format on

void Tal_Twirlies::Init() {
    texture_ = AddSubFilter(Tal_ApplyTexture::FilterDescriptionText, Tal_ApplyTexture::Factory);
    circles_ = AddSubFilter(Tal_EdgeCircles::FilterDescriptionText, Tal_EdgeCircles::Factory);
    if (!texture_ || !circles_) return;
    ConnectInput(0, texture_, 0);
    Connect(texture_, circles_, 0);
    Connect(circles_, this, 0);
}

void Tal_Twirlies::PassParams() {
    // Init may stop with a stage missing, so both are checked before their parameters are touched.
    if (!host || !texture_ || !circles_) return;
    const int brush = host->params->GetIntByName(kBrushSize, 0);
    // Texture, depth and spill, threshold and moving away stay at the stages' defaults.
    texture_->host->params->SetInt(Tal_ApplyTexture::kStrength, 95);
    FilterParams& c = *circles_->host->params;
    c.SetInt(Tal_EdgeCircles::kRadius, brush);
    // With this off, the circles share one alpha of 50 percent whatever the gradient.
    c.SetInt(Tal_EdgeCircles::kRadiusAffectsAlpha, 0);
    c.SetInt(Tal_EdgeCircles::kCircleAlpha, 50);
    // The radius becomes fully proportional: brush 7 gives 7 at magnitude 255 and 1.4 at 51.
    c.SetInt(Tal_EdgeCircles::kEdgeStrengthMatters, 100);
    c.SetInt(Tal_EdgeCircles::kDetail, 3);
}
