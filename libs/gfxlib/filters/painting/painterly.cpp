/*
 * Builds a chain of three filters, gather to maximum to unsharp mask, and feeds it from two user
 * parameters. Init creates and connects the stages, and PassParams then writes their settings
 * through each stage's own host. The stage pointers are the only state the two methods share, and
 * PassParams does nothing while one of them is null.
 */
#include "gfxlib/filters/painting/painterly.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/rank/rankmax.h"
#include "gfxlib/filters/region/gather.h"
#include "gfxlib/filters/sharpen/unsharpmask.h"

// clang-format off
const char Tal_Painterly::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5360")
    FILTER_RECORD_ENTRY("name", "_Painterly")
    FILTER_RECORD_ENTRY("params",
        "int Sharpness; min=0; max=500; def= 250;"
        "pct Spot size; def=50;");
// clang-format on

namespace {

// Spots grow from the brightest colours, with no lightness offset.
constexpr int kHighestRgb = 0;

} // namespace

void Tal_Painterly::Init() {
    gather_ = AddSubFilter(FilterGather::FilterDescriptionText, FilterGather::Factory);
    max_ = AddSubFilter(Mer_RankMax::FilterDescriptionText, Mer_RankMax::Factory);
    sharpen_ = AddSubFilter(Mer_UnsharpMask::FilterDescriptionText, Mer_UnsharpMask::Factory);
    // All three are checked before the first connection, so the chain is wired whole or not at
    // all.
    if (!gather_ || !max_ || !sharpen_) return;
    ConnectInput(0, gather_, 0);
    Connect(gather_, max_, 0);
    Connect(max_, sharpen_, 0);
    Connect(sharpen_, this, 0);
}

void Tal_Painterly::PassParams() {
    if (!host || !gather_ || !max_ || !sharpen_) return;
    FilterParams& own = *host->params;
    // Held in single precision, as the spot size always was; below 1 the maximum keeps its radius 1.
    const float spot = float(own.GetDoubleByName(kSpotSize, 5.0));
    const int sharpness = own.GetIntByName(kSharpness, 0);
    max_->host->params->SetDouble(Mer_RankMax::kRadius, double(spot));
    // The gather stage gets the same two values on each call, whatever the user chose; only the
    // maximum's radius and the sharpening vary.
    FilterParams& gather = *gather_->host->params;
    gather.SetInt(FilterGather::kSortBy, kHighestRgb);
    gather.SetInt(FilterGather::kLightness, 0);
    // Sharpness is handed on unscaled, so its range of 0 .. 500 reaches the unsharp mask as it is.
    sharpen_->host->params->SetInt(Mer_UnsharpMask::kStrength, sharpness);
}
