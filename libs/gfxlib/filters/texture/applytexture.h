// "Texturize": the picture displaced along the slopes of a built-in texture, as if printed on a
// relief, in Depth passes; Spill is how much of the displaced colour each pass takes.
#pragma once

#include "gfxlib/gfxfilter.h"

class Tal_ApplyTexture : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_ApplyTexture>(host); }
    static constexpr const char* kTexture = "Texture";
    static constexpr const char* kDepth = "Depth";
    static constexpr const char* kSpill = "Spill";
    static constexpr const char* kStrength = "Strength";

    void Render(ImageAccessor* target) override;
};
