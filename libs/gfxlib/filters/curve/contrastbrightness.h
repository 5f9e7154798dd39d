// Contrast and brightness as one tone curve: positive contrast steepens the curve about the middle
// (at 100 a hard threshold), negative contrast flattens it toward grey; brightness shifts it.
#pragma once

#include "gfxlib/filters/curve/curvefilter.h"

class Mer_ContrastBrightness : public Mer_CurveFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_ContrastBrightness>(host); }

    static constexpr const char* kContrast = "Contrast";
    static constexpr const char* kBrightness = "Brightness";

protected:
    bool BuildCurve() override;
};
