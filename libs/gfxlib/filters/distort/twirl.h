// "Twirl": the picture turns about its centre, most at the centre and not at all on the circle that touches
// its edges.
#pragma once

#include "gfxlib/filters/distort/deformfilter.h"

class TwirlFilter : public DeformFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<TwirlFilter>(host); }
    static constexpr const char* kAmount = "Amount";
    // The grid of a width x height picture at these settings.
    static void FillGrid(DeformationGrid& grid, int width, int height, int amount);

protected:
    void BuildGrid(int width, int height) override;
};
