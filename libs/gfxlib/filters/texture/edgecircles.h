// Rings along the picture's edges: on a grid, wherever the brightness gradient passes the threshold,
// a circle outline in the pixel's colour, its radius (and optionally its alpha) growing with the
// gradient. The stage of "Twirlies".
#pragma once

#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"

class Tal_EdgeCircles : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_EdgeCircles>(host); }
    static constexpr const char* kThreshold = "Threshold";
    static constexpr const char* kEdgeStrengthMatters = "Edge strength matters";
    static constexpr const char* kMoveAway = "Move away";
    static constexpr const char* kRadiusAffectsAlpha = "Radius affects alpha";
    static constexpr const char* kRadius = "Radius";
    static constexpr const char* kCircleAlpha = "Circle alpha";
    static constexpr const char* kDetail = "Detail";

    void Render(ImageAccessor* target) override;

private:
    // The drawing of the last run, kept until the next.
    KelImage canvas_{PF_ARGB32};
};
