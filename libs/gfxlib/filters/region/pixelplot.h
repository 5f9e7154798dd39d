// The pixel-plot stage: every cell of Radius X x Radius Y becomes a shaded bead of its mean colour.
// Used by "Embroidery"; not listed on its own.
#pragma once

#include "gfxlib/gfxfilter.h"

class FilterPixelPlot : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterPixelPlot>(host); }
    // The parameter names of the record, also for the networks that set them.
    static constexpr const char* kRadiusX = "Radius X";
    static constexpr const char* kRadiusY = "Radius Y";
    static constexpr const char* kMultiply = "Multiply";
    static constexpr const char* kAdd = "Add";

    void Render(ImageAccessor* target) override;
    // Whole cells: the size is rounded up to the cell size.
    void GetInputRect(IntRect* inputRect, int input) override;
};
