// "Fine sketch": the detail sketch with the radii, an intensity and a style of its own.
#pragma once

#include "gfxlib/filters/common/onestagenetwork.h"
#include "gfxlib/filters/sketch/sketchdetail.h"

class FilterUserFineSketch : public OneStageNetwork<FilterSketchDetail> {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterUserFineSketch>(host); }

    void PassParams() override;
};

// The detail stage's Multiplier for an Intensity of 0 .. 100: i x i / 2 + 50 i, 0 .. 10000.
int FineSketchMultiplier(int intensity);
