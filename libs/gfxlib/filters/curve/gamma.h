// The gamma curve x^(1 / Gamma): above 1 it lightens the mid-tones, below 1 it darkens them.
#pragma once

#include "gfxlib/filters/curve/curvefilter.h"

class Mer_Gamma : public Mer_CurveFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_Gamma>(host); }

    static constexpr const char* kGamma = "Gamma";

protected:
    bool BuildCurve() override;
};
