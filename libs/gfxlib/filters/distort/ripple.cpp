/*
 * Scales each grid node's offset from the centre by a factor that oscillates with its distance, so
 * nodes move along their radius only. BuildGrid reads the two settings and hands them to FillGrid.
 */
#include "gfxlib/filters/distort/ripple.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filterparams.h"

#include <cmath>

// clang-format off
const char RippleFilter::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A230")
    FILTER_RECORD_ENTRY("name", "Distortion - Ripple")
    FILTER_RECORD_ENTRY("params",
        "int Wavelength; min=1; max=100; def=15;"
        "int Amplitude; min=0; max=100; def=30;");
// clang-format on

void RippleFilter::FillGrid(DeformationGrid& grid, int width, int height, int wavelength, int amplitude) {
    grid.Init(width, height, 6);
    // BuildGrid passes 0 when there are no params, and the sine below divides by this value.
    if (wavelength < 1) wavelength = 1;
    const double amp = 0.01 * amplitude, wave = 0.01 * wavelength;
    for (GridPoint& p : grid.points) {
        const CentredNode c = Centred(p);
        const double d = c.d;
        // The waves fade in over the innermost tenth, so the centre is not torn.
        const double k = std::pow(2.0, (d > 0.1 ? 1.0 : d / 0.1) * amp * std::sin(d / wave));
        // With amplitude 30 the factor k stays between 2^-0.3 and 2^0.3, about 0.81 to 1.23, so no
        // node crosses the centre.
        p.x = float(double(c.u) * k * 0.5 + 0.5);
        p.y = float(double(c.v) * k * 0.5 + 0.5);
    }
}

void RippleFilter::BuildGrid(int width, int height) {
    FillGrid(grid, width, height, params ? params->GetIntByName(kWavelength, 0) : 0,
             params ? params->GetIntByName(kAmplitude, 0) : 0);
}
