// "Impressionism": colours gathered into spots from the brightest down, the spots widened by a
// maximum filter of the spot size, the result sharpened.
#pragma once

#include "gfxlib/combinedfilter.h"

class Tal_Painterly : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Painterly>(host); }
    static constexpr const char* kSharpness = "Sharpness";
    static constexpr const char* kSpotSize = "Spot size";

    void Init() override;
    void PassParams() override;

private:
    GfxFilter* gather_ = nullptr; // owned by the network
    GfxFilter* max_ = nullptr;
    GfxFilter* sharpen_ = nullptr;
};
