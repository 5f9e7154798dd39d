/*
 * Converts the user's whole-number parameters to the units of the pixel-plot stage and stores them
 * in that stage's parameters, which does the drawing.
 */
#include "gfxlib/filters/region/userpixelplot.h"

#include "gfxlib/filterdescription.h"

// The record name is "Negative", as it always was; the catalogue shows its display name.
// clang-format off
const char FilterUserPixelPlot::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x101E")
    FILTER_RECORD_ENTRY("name", "Negative")
    FILTER_RECORD_ENTRY("params",
        "int Grid Width; min=1; max=32; def=4;"
        "int Grid Height; min=1; max=32; def=4;"
        "int Brightness; min=1; max=100; def=15;"
        "int Ambient; min=-100; max=100; def=0;");
// clang-format on

namespace {

constexpr const char* kGridWidth = "Grid Width";
constexpr const char* kGridHeight = "Grid Height";
constexpr const char* kBrightness = "Brightness";
constexpr const char* kAmbient = "Ambient";

struct EmbroiderySettings {
    int gridWidth = 0, gridHeight = 0;
    int brightness = 0, ambient = 0;
};

// The names must match the record above letter for letter, since the values are looked up by name.
EmbroiderySettings ReadSettings(FilterParams& p) {
    EmbroiderySettings s;
    s.gridWidth = p.GetIntByName(kGridWidth, 0);
    s.gridHeight = p.GetIntByName(kGridHeight, 0);
    s.brightness = p.GetIntByName(kBrightness, 0);
    s.ambient = p.GetIntByName(kAmbient, 0);
    return s;
}

} // namespace

void FilterUserPixelPlot::PassParams() {
    if (!host || !Stage()) return;
    const EmbroiderySettings s = ReadSettings(*host->params);
    FilterParams& sub = StageParams();
    // The stage's radius is the full cell size, not half of it, so the grid sizes need no scaling.
    sub.SetInt(FilterPixelPlot::kRadiusX, s.gridWidth);
    sub.SetInt(FilterPixelPlot::kRadiusY, s.gridHeight);
    // The default of 15 becomes a factor of 1.2, and 100 becomes 8, the stage's largest Multiply.
    sub.SetDouble(FilterPixelPlot::kMultiply, s.brightness * 0.08);
    // Maps -100 .. 100 onto -256 .. 256, the range of the stage's Add: 25 becomes 64.
    sub.SetDouble(FilterPixelPlot::kAdd, s.ambient * 2.56);
}
