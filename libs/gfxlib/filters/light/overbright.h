// "Overbright": only the parts brighter than the threshold are kept, blurred and added back to the
// picture, so that highlights bloom.
#pragma once

#include "gfxlib/combinedfilter.h"

class Tal_OverBright : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_OverBright>(host); }
    static constexpr const char* kRadius = "Radius";
    static constexpr const char* kThreshold = "Threshold";

    void Init() override;
    void PassParams() override;

private:
    GfxFilter* blur_ = nullptr; // owned by the network
    GfxFilter* threshold_ = nullptr;
    GfxFilter* blend_ = nullptr;
};
