/*
 * Chains two filters, input to edge rings to circular rank to output, and does no pixel work
 * itself. Init builds the chain and PassParams translates the user's parameters for the two
 * stages, so Init must have run first.
 */
#include "gfxlib/filters/painting/oilpainting.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/painting/edgecircles2.h"
#include "gfxlib/filters/rank/circlerank.h"

// clang-format off
const char Tal_Aquarel::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5350")
    FILTER_RECORD_ENTRY("name", "_Aquarel")
    FILTER_RECORD_ENTRY("params",
        "pct Brightness; def=50;"
        "pct Brush size; def=40;"
        "pct Precision; def=45;");
// clang-format on

void Tal_Aquarel::Init() {
    edges_ = AddSubFilter(Tal_EdgeCircles2::FilterDescriptionText, Tal_EdgeCircles2::Factory);
    rank_ = AddSubFilter(Mer_CircleRank::FilterDescriptionText, Mer_CircleRank::Factory);
    // Nothing is connected unless both stages exist; PassParams tests the same pointers.
    if (!edges_ || !rank_) return;
    ConnectInput(0, edges_, 0);
    Connect(edges_, rank_, 0);
    Connect(rank_, this, 0);
}

void Tal_Aquarel::PassParams() {
    if (!host || !edges_ || !rank_) return;
    FilterParams& own = *host->params;
    const int brightness = own.GetIntByName(kBrightness, 0); // 0 .. 100
    const int brush = own.GetIntByName(kBrushSize, 50);      // 0 .. 50
    const double precision = own.GetDoubleByName(kPrecision, 4.0);
    FilterParams& rank = *rank_->host->params;
    rank.SetInt(Mer_CircleRank::kRank, brightness);
    // Precision counts down from 5.5: the fallback of 4.0 gives a radius of 1.5.
    rank.SetDouble(Mer_CircleRank::kRadius, 5.5 - precision);
    // The offset keeps the rings visible at the smallest brush: 0 .. 50 becomes a radius of 20 ..
    // 70, which Tal_EdgeCircles2 scales by the gradient.
    edges_->host->params->SetInt(Tal_EdgeCircles2::kRadius, brush + 20);
}
