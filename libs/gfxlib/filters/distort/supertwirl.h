// "Supertwirl": every pixel turns about the centre by an angle that swings back and forth with its
// distance from the centre, so the picture winds into bands. Pixels are looked up whole, without
// interpolation, and positions wrap around the picture's edges.
#pragma once

#include "gfxlib/filters/video/videofx.h"

class TalvinTwirlFilter : public VideoFX_Filter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<TalvinTwirlFilter>(host); }
    static constexpr const char* kStrength = "strength";
    static constexpr const char* kDeform = "Deform";

    // time sets the phase of the swing.
    void RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) override;
};
