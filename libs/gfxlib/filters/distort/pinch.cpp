/*
 * Moves the grid nodes inside the unit circle along their radius by raising their distance to a
 * power. BuildGrid passes 0 when there are no params, which gives exponent 1 and no movement.
 */
#include "gfxlib/filters/distort/pinch.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filterparams.h"

#include <cmath>

// clang-format off
const char PinchFilter::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A210")
    FILTER_RECORD_ENTRY("name", "Distortion - Pinch")
    FILTER_RECORD_ENTRY("params", "int Pinch; min=-100; max=100; def=20;");
// clang-format on

void PinchFilter::FillGrid(DeformationGrid& grid, int width, int height, int pinch) {
    grid.Init(width, height, 10);
    const double e = std::pow(2.0, pinch * 0.01);
    for (GridPoint& p : grid.points) {
        const CentredNode c = Centred(p);
        // The centre would divide by zero, and nodes on or beyond the circle stay put.
        if (!(c.d > 1e-7 && c.d < 1.0f)) continue;
        // At pinch 100 the exponent is 2: distance 0.5 gives factor 0.25 / 0.5 and ends at 0.25.
        const float f = float(std::pow(double(c.d), e) / double(c.d));
        const float u = c.u * f, v = c.v * f;
        p.x = u * 0.5f + 0.5f;
        p.y = v * 0.5f + 0.5f;
    }
}

void PinchFilter::BuildGrid(int width, int height) {
    FillGrid(grid, width, height, params ? params->GetIntByName(kPinch, 0) : 0);
}
