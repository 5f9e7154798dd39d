// "Glitter": a diagonal star of four fading white lines on every pixel bright enough, the brighter the
// pixel the longer its arms, drawn over a copy of the picture and written out opaque.
#pragma once

#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

class Tal_Sparklez : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Sparklez>(host); }
    static constexpr const char* kThreshold = "Threshold";
    static constexpr const char* kBrightness = "Sparkle brightness";
    static constexpr const char* kLength = "Length";

    void Render(ImageAccessor* target) override;

private:
    // The drawing of the last run, kept until the next.
    KelImage canvas_{PF_ARGB32};
};
