/*
 * Fills the base class's tone curve with a power function of the Gamma setting.
 */
#include "gfxlib/filters/curve/gamma.h"

#include "gfxlib/filterdescription.h"

#include <cmath>

// clang-format off
const char Mer_Gamma::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9500")
    FILTER_RECORD_ENTRY("name", "Gamma")
    FILTER_RECORD_ENTRY("params",
        "double Gamma; min=0.05; max=50.0; def=1.0;");
// clang-format on

bool Mer_Gamma::BuildCurve() {
    const double g = host->params->GetDoubleByName(kGamma, 0);
    // The ends stay at 0 and 1; with Gamma 2, point 64 rises from about 0.25 to 0.5.
    for (int i = 0; i < kCurvePoints; i++) curve[size_t(i)] = std::pow(i / 255.0, 1.0 / g);
    return true;
}
