// "Ripple": rings of waves spread from the centre; their spacing is Wavelength, their strength Amplitude.
#pragma once

#include "gfxlib/filters/distort/deformfilter.h"

class RippleFilter : public DeformFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<RippleFilter>(host); }
    static constexpr const char* kWavelength = "Wavelength";
    static constexpr const char* kAmplitude = "Amplitude";
    // The grid of a width x height picture at these settings.
    static void FillGrid(DeformationGrid& grid, int width, int height, int wavelength, int amplitude);

protected:
    void BuildGrid(int width, int height) override;
};
