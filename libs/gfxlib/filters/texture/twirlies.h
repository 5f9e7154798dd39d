// "Twirlies": the picture strongly texturized, then ringed along its edges.
#pragma once

#include "gfxlib/combinedfilter.h"

class Tal_Twirlies : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Twirlies>(host); }
    static constexpr const char* kBrushSize = "Brush size";

    void Init() override;
    void PassParams() override;

private:
    GfxFilter* texture_ = nullptr; // owned by the network
    GfxFilter* circles_ = nullptr;
};
