// "Water": every node of the grid jitters by a fixed random amount, so the picture ripples as if seen through
// moving water. The jitter is the same on every run.
#pragma once

#include "gfxlib/filters/distort/deformfilter.h"

class WaterFilter : public DeformFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<WaterFilter>(host); }
    static constexpr const char* kAmount = "Amount";
    // The grid of a width x height picture at these settings.
    static void FillGrid(DeformationGrid& grid, int width, int height, int amount);

protected:
    void BuildGrid(int width, int height) override;
};
