// "Embroidery": the pixel-plot stage with grid, brightness and ambient light, as a one-stage network.
#pragma once

#include "gfxlib/combinedfilter.h"

class FilterUserPixelPlot : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterUserPixelPlot>(host); }

    void Init() override;
    void PassParams() override;

    GfxFilter* Stage() const { return plot_; }

private:
    GfxFilter* plot_ = nullptr;
};
