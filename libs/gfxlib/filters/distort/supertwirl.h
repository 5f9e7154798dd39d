// "Supertwirl": every pixel turns about the centre by an angle that swings back and forth with its
// distance from the centre, so the picture winds into bands. Pixels are looked up whole, without
// interpolation, and positions wrap around the picture's edges.
#pragma once

#include "gfxlib/filters/distort/castreleffect.h"

class TalvinTwirlFilter : public CastrelFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<TalvinTwirlFilter>(host); }
    static constexpr const char* kStrength = "strength";
    static constexpr const char* kDeform = "Deform";
    // The moment of the swing; an animation would move it, a still picture is drawn at 1.
    static constexpr float kTime = 1.0f;

protected:
    void RenderFrame(KelImage* src, KelImage* dst) override;
};
