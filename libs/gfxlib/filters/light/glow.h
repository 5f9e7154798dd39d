// "Haze": a soft glow. A box-blurred copy is screened over the picture, more strongly where the
// blurred surroundings are bright.
#pragma once

#include "gfxlib/gfxfilter.h"

class Tal_Glow : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Glow>(host); }
    static constexpr const char* kRadius = "Radius";
    static constexpr const char* kBrightness = "Brightness";

    void Render(ImageAccessor* target) override;
};

// The box window of a radius for a w x h rectangle: odd, and below the width and the height less one
// (it may then be 1 or less, which blurs nothing).
int GlowWindow(int radius, int w, int h);
