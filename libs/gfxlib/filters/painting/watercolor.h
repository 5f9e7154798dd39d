// "Watercolor": colours bled along a crosshatch relief, then a circular rank at the chosen
// brightness that softens the bleeding into washes.
#pragma once

#include "gfxlib/combinedfilter.h"

class Tal_WaterColor : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_WaterColor>(host); }
    static constexpr const char* kBrightness = "Brightness";

    void Init() override;
    void PassParams() override;

private:
    GfxFilter* bleed_ = nullptr; // owned by the network
    GfxFilter* rank_ = nullptr;
};
