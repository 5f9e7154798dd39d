/*
 * Maps the single Strength onto the parameters of the Tal_RadialBlur stage, which does the pixel
 * work.
 */
#include "gfxlib/filters/light/userradialblur.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char Tal_UserRadialBlur::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x532C")
    FILTER_RECORD_ENTRY("name", "Radial Blur")
    FILTER_RECORD_ENTRY("params",
        "pct Strength; def=20;");
// clang-format on

void Tal_UserRadialBlur::PassParams() {
    if (!host || !Stage()) return;
    const int s = host->params->GetIntByName(kStrength, 0); // 0 .. 100
    FilterParams& rb = StageParams();
    rb.SetOption(Tal_RadialBlur::kMethod, "Multiply");
    // Strength 0 samples every pixel itself, so nothing moves.
    rb.SetInt(Tal_RadialBlur::kFeedback, s == 0 ? 1000 : 995 - s / 3);
    // "Multiply" does not read the step. Strength 20 gives feedback 989 and mix 30, strength 100
    // gives 962 and 70.
    rb.SetInt(Tal_RadialBlur::kStep, 50);
    rb.SetInt(Tal_RadialBlur::kMix, s / 2 + 20);
}
