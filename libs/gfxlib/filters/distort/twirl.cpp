/*
 * Turns the grid nodes inside the unit circle about the centre, keeping their distance, by an
 * angle that falls linearly to zero at the circle. BuildGrid feeds it the parameter.
 */
#include "gfxlib/filters/distort/twirl.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filterparams.h"

#include <cmath>

// clang-format off
const char TwirlFilter::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A220")
    FILTER_RECORD_ENTRY("name", "Distortion - Twirl")
    FILTER_RECORD_ENTRY("params", "int Amount; min=-100; max=100; def=20;");
// clang-format on

void TwirlFilter::FillGrid(DeformationGrid& grid, int width, int height, int amount) {
    grid.Init(width, height, 10);
    const double turn = amount * 0.04;
    for (GridPoint& p : grid.points) {
        const CentredNode c = Centred(p);
        // At the centre the angle has no meaning; from the circle outwards nodes keep their place.
        if (!(c.d > 1e-7 && c.d < 1.0f)) continue;
        // Amount 100 gives 4 radians near the centre and 2 at distance 0.5.
        const double a = std::atan2(double(c.v), double(c.u)) + (1.0 - double(c.d)) * turn;
        p.x = float(double(c.d) * std::cos(a) * 0.5 + 0.5);
        p.y = float(std::sin(a) * double(c.d) * 0.5 + 0.5);
    }
}

void TwirlFilter::BuildGrid(int width, int height) {
    FillGrid(grid, width, height, params ? params->GetIntByName(kAmount, 0) : 0);
}
