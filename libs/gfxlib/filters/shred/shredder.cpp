/*
 * Chooses between two cell stages and wires the chosen one from the network's input to its output.
 * Init adds both stages, and PassParams then rebuilds the connections and hands Parts and a
 * rescaled Amplitude to the chosen stage. PassParams does nothing until Init has set both stages.
 */
#include "gfxlib/filters/shred/shredder.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/shred/shredder1.h"
#include "gfxlib/filters/shred/shredder2.h"

#include <cmath>

// clang-format off
const char Tal_Shredder::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x532A")
    FILTER_RECORD_ENTRY("name", "Shredder")
    FILTER_RECORD_ENTRY("params",
        "int Parts; min=1; max=60; def=15;"
        "pct Amplitude; def=10;"
        "bool Distort; def=true;");
// clang-format on

void Tal_Shredder::Init() {
    turned_ = AddSubFilter(Tal_Shredder1::FilterDescriptionText, Tal_Shredder1::Factory);
    rippled_ = AddSubFilter(Tal_Shredder2::FilterDescriptionText, Tal_Shredder2::Factory);
}

void Tal_Shredder::PassParams() {
    if (!host || !turned_ || !rippled_) return;
    FilterParams& p = *host->params;
    const int parts = p.GetIntByName(kParts, 0);
    const bool distort = p.GetIntByName(kDistort, 0) != 0;
    const double a = p.GetDoubleByName(kAmplitude, 1.0); // 0 .. 1
    chosen_ = distort ? rippled_ : turned_;
    // With a = 0.1 the ripple gets 700 x 0.1 = 70, passed on as 71; the turn gets 4000 x 0.398 =
    // 1592, passed on as 1593.
    const double v = distort ? 700 * a : 4000 * std::pow(a, 0.4);
    // Rewired for this run; the other stage is left unconnected and so never runs.
    connections.DeleteAll();
    ConnectInput(0, chosen_, 0);
    Connect(chosen_, this, 0);
    FilterParams& stage = *chosen_->host->params;
    stage.SetInt(Tal_Shredder1::kParts, parts);
    // Read back held to the stage's 1 .. 3600.
    stage.SetInt(Tal_Shredder1::kAmplitude, i32(std::trunc(v)) + 1);
}
