/*
 * Hands four user settings to a single detail stage: PassParams reads them into a plain struct,
 * bends the intensity into a multiplier and stores the results under the stage's own parameter
 * names.
 */
#include "gfxlib/filters/sketch/userfinesketch.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char FilterUserFineSketch::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0xAF21")
    FILTER_RECORD_ENTRY("name", "Fine Sketch")
    FILTER_RECORD_ENTRY("params",
        "int Horizontal Radius; min=1; max=100; def=10;"
        "int Vertical Radius; min=1; max=100; def=10;"
        "int Intensity; min=0; max=100; def=25;"
        "opt Style; def=1; items=Normal|Inverted|Colored");
// clang-format on

namespace {

constexpr const char* kHorizontalRadius = "Horizontal Radius";
constexpr const char* kVerticalRadius = "Vertical Radius";
constexpr const char* kIntensity = "Intensity";
constexpr const char* kStyle = "Style";

struct FineSketchSettings {
    double radiusX = 0, radiusY = 0; // 1 .. 100
    int intensity = 0;               // 0 .. 100
    int style = 0;                   // the detail stage's operation, item for item
};

FineSketchSettings ReadSettings(FilterParams& p) {
    FineSketchSettings s;
    s.radiusX = p.GetDoubleByName(kHorizontalRadius, 0);
    s.radiusY = p.GetDoubleByName(kVerticalRadius, 0);
    s.intensity = p.GetIntByName(kIntensity, 0);
    s.style = p.GetIntByName(kStyle, 0);
    return s;
}

} // namespace

// The halving is whole-number division, so an odd square loses its half: 25 gives 312 + 1250 =
// 1562. The square lifts the upper range: 50 gives 3750, but 100 gives 10000.
int FineSketchMultiplier(int intensity) {
    return intensity * intensity / 2 + intensity * 50;
}

void FilterUserFineSketch::PassParams() {
    // Both the host and the stage are dereferenced below, so without either one nothing is passed
    // on.
    if (!host || !Stage()) return;
    const FineSketchSettings s = ReadSettings(*host->params);
    FilterParams& sub = StageParams();
    sub.SetDouble(FilterSketchDetail::kRadiusX, s.radiusX);
    sub.SetDouble(FilterSketchDetail::kRadiusY, s.radiusY);
    sub.SetInt(FilterSketchDetail::kMultiplier, FineSketchMultiplier(s.intensity));
    // The style goes over as a bare number, so reordering its items would select other operations.
    sub.SetInt(FilterSketchDetail::kOperation, s.style);
}
