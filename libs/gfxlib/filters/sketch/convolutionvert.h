// A line kernel down the columns, over every byte of a pixel, alpha included. The kernel comes from
// the network that owns the stage (the detail blur); without one the stage cannot run.
#pragma once

#include "gfxlib/filters/sketch/filterconvolution.h"
#include "gfxlib/gfxfilter.h"

class FilterConvolutionVert : public GfxFilter, public FilterConvolution {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterConvolutionVert>(host); }

    void GetInputRect(IntRect* inputRect, int input) override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;
};
