// "Bleed": colours run into each other along the relief of a built-in texture, in Steps passes.
// Also the first stage of "Watercolor".
#pragma once

#include "gfxlib/gfxfilter.h"

class Tal_Bleed : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Bleed>(host); }
    static constexpr const char* kTexture = "Texture";
    static constexpr const char* kSteps = "Steps";
    static constexpr const char* kBias = "Bias";
    static constexpr const char* kBleeding = "Bleeding";

    void Render(ImageAccessor* target) override;
};
