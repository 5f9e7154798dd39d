// "Embroidery": the pixel-plot stage with grid, brightness and ambient light, as a one-stage network.
#pragma once

#include "gfxlib/filters/common/onestagenetwork.h"
#include "gfxlib/filters/region/pixelplot.h"

class FilterUserPixelPlot : public OneStageNetwork<FilterPixelPlot> {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterUserPixelPlot>(host); }

    void PassParams() override;
};
