// "Dither": a two-colour ordered dither of square cells. Each cell lights about (mean lightness /
// 255)^2 of its pixels, in the order of the chosen rank matrix.
#pragma once

#include "gfxlib/gfxfilter.h"

#include <vector>

class Tal_Dither : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Dither>(host); }
    static constexpr const char* kMatrix = "Dither matrix";
    static constexpr const char* kDark = "Dark";
    static constexpr const char* kLight = "Light";
    static constexpr const char* kSize = "Size";
    enum Matrix { kHorizontal = 0, kVertical = 1, kPyramid = 2 };

    void Render(ImageAccessor* target) override;
    // Whole cells, in image coordinates.
    void GetInputRect(IntRect* inputRect, int input) override;
};

// The s x s ranks of a matrix, index col + s * row.
std::vector<float> DitherRanks(int matrix, int s);
// The rectangle widened outwards to whole s x s cells of the image's grid.
IntRect DitherCellRect(const IntRect& r, int s);
