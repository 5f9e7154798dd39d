// The detail turned into lines: the detail blur's output scaled by Multiplier (100 is a factor of 1),
// as a grey of the pixel's byte sum ("Difference"), its inverse, white where there is no detail
// ("Difference Inverted"), or byte by byte ("Difference Color").
#pragma once

#include "gfxlib/gfxfilter.h"

class FilterSketchDetailLine : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterSketchDetailLine>(host); }
    static constexpr const char* kOperation = "Operation";
    static constexpr const char* kMultiplier = "Multiplier";
    enum : int { kDifference = 0, kDifferenceInverted = 1, kDifferenceColor = 2 };

    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

private:
    int operation_ = 0;
    int multiplier_ = 1;
};

// One line of w pixels of b bytes (at least 3), in and out alike. q is Multiplier x 65536 / 100.
void SketchDetailRow(const u8* in, u8* out, int w, int b, int operation, i32 q);
