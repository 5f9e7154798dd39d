// "Oil painting": rings along the moderate edges, then a circular rank that melts them into brush
// strokes. Brush size sets the rings' radius, Precision how small the rank's disc stays, Brightness
// its rank.
#pragma once

#include "gfxlib/combinedfilter.h"

class Tal_Aquarel : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Aquarel>(host); }
    static constexpr const char* kBrightness = "Brightness";
    static constexpr const char* kBrushSize = "Brush size";
    static constexpr const char* kPrecision = "Precision";

    void Init() override;
    void PassParams() override;

private:
    GfxFilter* edges_ = nullptr; // owned by the network
    GfxFilter* rank_ = nullptr;
};
