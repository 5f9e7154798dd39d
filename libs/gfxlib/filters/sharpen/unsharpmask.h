// "Accentuate": an unsharp mask, then each result pulled nine tenths of the way back into the range
// of its 5 x 5 neighbourhood, so that sharpening draws no bright or dark halos.
#pragma once

#include "gfxlib/filters/sharpen/convolution2d.h"

class Mer_UnsharpMask : public Mer_Convolution2D {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_UnsharpMask>(host); }

    static constexpr const char* kRadius = "Radius";
    static constexpr const char* kStrength = "Strength";

protected:
    void SetupKernel() override;
};
