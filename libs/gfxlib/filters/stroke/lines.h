// "Crayon": the picture redrawn as short strokes on a grid, one per cell, in the colour of the picture
// at the cell and at an angle that follows that colour and the cell's place, over the picture mixed
// with a background colour. The cells are visited in a spiral from the edge inward.
#pragma once

#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

class FilterLines : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterLines>(host); }
    static constexpr const char* kBackground = "Background";
    static constexpr const char* kRotation = "Rotation";
    static constexpr const char* kLength = "Length";
    static constexpr const char* kGrid = "Grid";
    static constexpr const char* kBackgroundOpacity = "Background opacity";
    static constexpr const char* kStyle = "Style";
    enum Style { Solid, Smear, Fade, Soft };

    void Render(ImageAccessor* target) override;

private:
    // The drawing of the last run, kept until the next.
    KelImage canvas_{PF_ARGB32};
};
