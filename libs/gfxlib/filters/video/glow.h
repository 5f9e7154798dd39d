// "Glow": the picture blurred by Diffusion, tinted by Color and added to itself by Strength, so that
// light areas shine into their surroundings.
#pragma once

#include "gfxlib/filters/video/videofx.h"

class HorizontalGlowFilter : public VideoFX_Filter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<HorizontalGlowFilter>(host); }

    void RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) override;

protected:
    bool ReadsDestination() const override;
};
