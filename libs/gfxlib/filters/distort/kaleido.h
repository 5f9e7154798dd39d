// "Kaleidoscope": the picture mapped through polar coordinates around its centre. The angle picks the
// source column (the whole width repeated around the circle, more often with Tile) and the distance
// the source row (stretched by Depth), so rings and sectors repeat bands of the input.
#pragma once

#include "gfxlib/gfxfilter.h"

class FilterKaleido : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterKaleido>(host); }
    static constexpr const char* kDepth = "Depth";
    static constexpr const char* kTile = "Tile";

    void Render(ImageAccessor* target) override;
    // Any output pixel may read any input pixel: the whole input, whatever the rectangle.
    void GetInputRect(IntRect* inputRect, int input) override;
};

// The source of the output pixel at (x, y) from the centre, for a run's two scales: the angle's
// column in 0 .. W - 1 and the distance's row in 0 .. H - 1.
struct KaleidoSource {
    int column, row;
};
KaleidoSource KaleidoSourceOf(int x, int y, double angleScale, double radiusScale, int W, int H);
