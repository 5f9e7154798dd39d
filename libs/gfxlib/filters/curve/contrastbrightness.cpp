/*
 * Fills the base class's tone curve from the two settings, scaled to -1 .. 1; the base class then
 * makes the lookup table from it.
 */
#include "gfxlib/filters/curve/contrastbrightness.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char Mer_ContrastBrightness::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9510")
    FILTER_RECORD_ENTRY("name", "Contrast & Brightness")
    FILTER_RECORD_ENTRY("params",
        "int Contrast; min=-100; max=100; def=0;"
        "int Brightness; min=-100; max=100; def=0;");
// clang-format on

bool Mer_ContrastBrightness::BuildCurve() {
    FilterParams& p = *host->params;
    const double c = p.GetDoubleByName(kContrast, 0) / 100;
    const double b = p.GetDoubleByName(kBrightness, 0) / 100;
    const double h = c / 2;
    for (int i = 0; i < kCurvePoints; i++) {
        const double x = i / 255.0;
        double v;
        // With contrast 50 and brightness 0, h is 0.25: inputs below 0.25 give 0, those above 0.75
        // give 1, and 0.4 gives 0.15 / 0.5 = 0.3.
        if (c >= 0) {
            const double t = x + (1 - h) * b;
            if (t < h)
                v = 0;
            else if (t > 1 - h)
                v = 1;
            else if (1 - 2 * h < 1e-5)
                v = b / 2 + 0.5;
            else
                v = (t - h) / (1 - 2 * h);
        } else {
            // At contrast -100 the slope is 0, so every point becomes 0.5 + b / 2.
            v = (x - 0.5) * (c + 1) + 0.5 + b * (h + 1);
        }
        curve[size_t(i)] = v < 0 ? 0 : v > 1 ? 1 : v;
    }
    return true;
}
