// "Horizontal blur": every row averaged over a window whose width grows with Strength and with the
// picture's size.
#pragma once

#include "gfxlib/filters/video/videofx.h"

class HorizontalBoxFilter : public VideoFX_Filter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<HorizontalBoxFilter>(host); }

    void RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) override;

protected:
    bool ReadsDestination() const override;
};
