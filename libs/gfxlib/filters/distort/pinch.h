// "Pinch": the middle of the picture swells (positive values) or shrinks (negative ones) inside the circle
// that touches its edges.
#pragma once

#include "gfxlib/filters/distort/deformfilter.h"

class PinchFilter : public DeformFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<PinchFilter>(host); }
    static constexpr const char* kPinch = "Pinch";
    // The grid of a width x height picture at these settings.
    static void FillGrid(DeformationGrid& grid, int width, int height, int pinch);

protected:
    void BuildGrid(int width, int height) override;
};
