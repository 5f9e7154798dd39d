// "Gaussian blur": the Gaussian kernel of a radius in pixels, along the lines and down the columns.
#pragma once

#include "gfxlib/filters/blur/separableconvolution2d.h"

class Mer_GaussBlur : public Mer_SeparableConvolution2D {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_GaussBlur>(host); }

    static constexpr const char* kRadius = "Radius";

protected:
    void BuildKernel() override;
};
