// "Radial Blur": a zoom blur from the image centre whose one Strength sets the smear's reach and mix.
#pragma once

#include "gfxlib/filters/common/onestagenetwork.h"
#include "gfxlib/filters/light/radialblur.h"

class Tal_UserRadialBlur : public OneStageNetwork<Tal_RadialBlur> {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_UserRadialBlur>(host); }
    static constexpr const char* kStrength = "Strength";

    void PassParams() override;
};
