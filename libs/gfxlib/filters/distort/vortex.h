// "Vortex": the picture inverted in a circle about its centre, so the outside is folded into the
// middle and the middle out. Pixels are looked up whole and positions wrap around the edges.
#pragma once

#include "gfxlib/filters/video/videofx.h"

class CircleInversionsFilter : public VideoFX_Filter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<CircleInversionsFilter>(host); }
    static constexpr const char* kStrength = "strength";
    static constexpr const char* kCircularSpeed = "Circular speed";
    static constexpr const char* kRadialSpeed = "Radial speed";

    void RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) override;
};
