// The pixel-plot stage: every cell of Radius X x Radius Y becomes a shaded bead of its mean colour.
// Used by "Embroidery"; not listed on its own.
#pragma once

#include "gfxlib/gfxfilter.h"

class FilterPixelPlot : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterPixelPlot>(host); }

    void Render(ImageAccessor* target) override;
    // Whole cells: the size is rounded up to the cell size.
    void GetInputRect(IntRect* inputRect, int input) override;
};
