/*
 * Chains two stages, the detail blur and the detail-line stage, between input 0 and the output.
 * Init makes them, and PassParams connects them anew and passes the two radii to the first and
 * Multiplier and Operation to the second.
 */
#include "gfxlib/filters/sketch/sketchdetail.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/sketch/blurdetail.h"
#include "gfxlib/filters/sketch/sketchdetailline.h"

// clang-format off
const char FilterSketchDetail::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0xAF20")
    FILTER_RECORD_ENTRY("name", "Sketch Detail")
    FILTER_RECORD_ENTRY("params",
        "double Radius X; min=0; max=100; def=10;"
        "double Radius Y; min=0; max=100; def=10;"
        "int Multiplier; min=1; max=10000; def=1000;"
        "opt Operation; def=1; items=Difference|Difference Inverted|Difference Color;");
// clang-format on

void FilterSketchDetail::Init() {
    blur_ = static_cast<FilterBlurDetail*>(
        AddSubFilter(FilterBlurDetail::FilterDescriptionText, FilterBlurDetail::Factory));
    line_ = static_cast<FilterSketchDetailLine*>(
        AddSubFilter(FilterSketchDetailLine::FilterDescriptionText, FilterSketchDetailLine::Factory));
}

void FilterSketchDetail::PassParams() {
    connections.DeleteAll();
    // This test comes after the connections are deleted, so a missing stage leaves nothing
    // connected, and it guards the uses of both hosts below.
    if (!host || !blur_ || !line_) return;
    ConnectInput(0, blur_, 0);
    Connect(blur_, line_, 0);
    Connect(line_, this, 0);
    FilterParams& p = *host->params;
    FilterParams& blur = *blur_->host->params;
    blur.SetDouble(FilterBlurDetail::kRadiusX, p.GetDoubleByName(kRadiusX, 0));
    blur.SetDouble(FilterBlurDetail::kRadiusY, p.GetDoubleByName(kRadiusY, 0));
    FilterParams& line = *line_->host->params;
    // The multiplier acts on the blur's finished bytes, so it cannot bring back detail already
    // rounded to 0 there.
    line.SetInt(FilterSketchDetailLine::kMultiplier, p.GetIntByName(kMultiplier, 0));
    line.SetInt(FilterSketchDetailLine::kOperation, p.GetIntByName(kOperation, 0));
}
