/*
 * Runs the input through Tal_Bleed and then Mer_CircleRank, with only the rank left to the user.
 * Init wires the two stages and PassParams sets their parameters, the bleeding from the constants
 * below.
 */
#include "gfxlib/filters/painting/watercolor.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/painting/bleed.h"
#include "gfxlib/filters/rank/circlerank.h"

// clang-format off
const char Tal_WaterColor::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5351")
    FILTER_RECORD_ENTRY("name", "_WaterColor")
    FILTER_RECORD_ENTRY("params",
        "pct Brightness; def=50;");
// clang-format on

namespace {

// The bleeding of every watercolour: the crosshatch texture, four steps, a slight bias, "Strong".
constexpr int kCrosshatch = 4;
constexpr int kSteps = 4;
// In percent: Tal_Bleed turns it into 0.03, so on flat texture the mix factor is 0.97.
constexpr int kBias = 3;
constexpr int kStrong = 0;

} // namespace

void Tal_WaterColor::Init() {
    bleed_ = AddSubFilter(Tal_Bleed::FilterDescriptionText, Tal_Bleed::Factory);
    rank_ = AddSubFilter(Mer_CircleRank::FilterDescriptionText, Mer_CircleRank::Factory);
    // With a stage missing the network stays unconnected, and PassParams returns early on the same
    // test.
    if (!bleed_ || !rank_) return;
    ConnectInput(0, bleed_, 0);
    Connect(bleed_, rank_, 0);
    Connect(rank_, this, 0);
}

void Tal_WaterColor::PassParams() {
    if (!host || !bleed_ || !rank_) return;
    const int brightness = host->params->GetIntByName(kBrightness, 0); // 0 .. 100
    // The percentage goes on as it is; Mer_CircleRank turns it into an index for its disc. The
    // disc's radius is not set here.
    rank_->host->params->SetInt(Mer_CircleRank::kRank, brightness);
    FilterParams& bleed = *bleed_->host->params;
    bleed.SetInt(Tal_Bleed::kTexture, kCrosshatch);
    bleed.SetInt(Tal_Bleed::kSteps, kSteps);
    bleed.SetInt(Tal_Bleed::kBias, kBias);
    bleed.SetInt(Tal_Bleed::kBleeding, kStrong);
}
