// "Shredder": the picture cut into cells that are either turned (Distort off) or rippled (Distort
// on); the network wires in the one stage this run needs.
#pragma once

#include "gfxlib/combinedfilter.h"

class Tal_Shredder : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Shredder>(host); }
    static constexpr const char* kParts = "Parts";
    static constexpr const char* kAmplitude = "Amplitude";
    static constexpr const char* kDistort = "Distort";

    void Init() override;
    void PassParams() override;

    // The stage wired in by the last PassParams (null before).
    GfxFilter* Chosen() const { return chosen_; }

private:
    GfxFilter* turned_ = nullptr; // owned by the network
    GfxFilter* rippled_ = nullptr;
    GfxFilter* chosen_ = nullptr;
};
