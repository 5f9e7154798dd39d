/*
 * Runs the picture through two sketches side by side and blends them into one. The edge stage and
 * the detail stage both read input 0, and their results go to inputs 0 and 1 of the blend, whose
 * output is the network's. Init only makes the three stages; PassParams connects them and copies
 * each user setting to the stage that uses it. The connections are made anew on every call of
 * PassParams that finds a host and all three stages.
 */
#include "gfxlib/filters/sketch/sketchcombine.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/blend/multiplyblend.h"
#include "gfxlib/filters/sketch/sketchdetail.h"
#include "gfxlib/filters/sketch/sketchedge.h"

// clang-format off
const char FilterSketchCombine::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x100F")
    FILTER_RECORD_ENTRY("name", "Sketch Combine")
    FILTER_RECORD_ENTRY("params",
        "double Multiply; min=1; max=2000; def=200;"
        "double Exponent; min=4; max=32; def=32;"
        "opt Range; items=Pos|Neg|Abs; def=2;"
        "color Color A; def=#FFFFFF;"
        "color Color B; def=#000000;"
        "double Radius X; min=0; max=100; def=66;"
        "double Radius Y; min=0; max=100; def=66;"
        "int Multiplier; min=1; max=5000; def=1000;"
        "opt Operation; def=1; items=Difference|Difference Inverted|Difference Color;");
// clang-format on

namespace {

// These names must match the parameter list above letter for letter, since the settings are looked
// up by name.
constexpr const char* kMultiply = "Multiply";
constexpr const char* kExponent = "Exponent";
constexpr const char* kRange = "Range";
constexpr const char* kColorA = "Color A";
constexpr const char* kColorB = "Color B";
constexpr const char* kRadiusX = "Radius X";
constexpr const char* kRadiusY = "Radius Y";
constexpr const char* kMultiplier = "Multiplier";
constexpr const char* kOperation = "Operation";

} // namespace

void FilterSketchCombine::Init() {
    // The casts are unchecked, so each description and factory must belong to the class that is
    // cast to.
    edge_ = static_cast<FilterSketchEdge*>(
        AddSubFilter(FilterSketchEdge::FilterDescriptionText, FilterSketchEdge::Factory));
    detail_ = static_cast<FilterSketchDetail*>(
        AddSubFilter(FilterSketchDetail::FilterDescriptionText, FilterSketchDetail::Factory));
    blend_ =
        static_cast<FilterBlend*>(AddSubFilter(FilterBlend::FilterDescriptionText, FilterBlend::Factory));
}

void FilterSketchCombine::PassParams() {
    // The old connections go first, so that a repeated call does not add the same ones again. If a
    // stage is missing the network is left without connections.
    connections.DeleteAll();
    if (!host || !edge_ || !detail_ || !blend_) return;
    ConnectInput(0, edge_, 0);
    ConnectInput(0, detail_, 0);
    Connect(edge_, blend_, 0);
    // Both sketches start from the unchanged picture; neither sees the other's result before the
    // blend.
    Connect(detail_, blend_, 1);
    Connect(blend_, this, 0);
    FilterParams& p = *host->params;
    // The edge stage's Multiply and Exponent are whole numbers: the doubles go in truncated.
    FilterParams& edge = *edge_->host->params;
    edge.SetDouble(FilterSketchEdge::kMultiply, p.GetDoubleByName(kMultiply, 0));
    edge.SetDouble(FilterSketchEdge::kExponent, p.GetDoubleByName(kExponent, 0));
    edge.SetInt(FilterSketchEdge::kRange, p.GetIntByName(kRange, 0));
    edge.SetInt(FilterSketchEdge::kColorA, p.GetIntByName(kColorA, 0));
    edge.SetInt(FilterSketchEdge::kColorB, p.GetIntByName(kColorB, 0));
    FilterParams& detail = *detail_->host->params;
    detail.SetDouble(FilterSketchDetail::kRadiusX, p.GetDoubleByName(kRadiusX, 0));
    detail.SetDouble(FilterSketchDetail::kRadiusY, p.GetDoubleByName(kRadiusY, 0));
    detail.SetInt(FilterSketchDetail::kMultiplier, p.GetIntByName(kMultiplier, 0));
    detail.SetInt(FilterSketchDetail::kOperation, p.GetIntByName(kOperation, 0));
    // The blend's operation is fixed here and does not follow the user's Operation, which goes to
    // the detail stage only.
    blend_->host->params->SetInt(FilterBlend::kOperation, 0);
}
