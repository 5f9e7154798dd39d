// Rings along the picture's moderate edges, the first stage of "Oil painting": on a grid of every
// second pixel, wherever the brightness gradient lies above a small floor and below the threshold, a
// circle outline in the pixel's colour whose radius grows with the gradient. Flat areas and strong
// edges stay as they are.
#pragma once

#include "gfxlib/filters/common/circleoutline.h"
#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"

class Tal_EdgeCircles2 : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_EdgeCircles2>(host); }
    static constexpr const char* kThreshold = "Threshold";
    static constexpr const char* kRadius = "Radius";

    void Render(ImageAccessor* target) override;

private:
    // The drawing of the last run, kept until the next.
    KelImage canvas_{PF_ARGB32};
    CircleOutline rings_;
};
