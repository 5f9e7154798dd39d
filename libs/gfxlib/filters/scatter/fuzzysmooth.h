// "Fuzzy smooth": every pixel the average of Smoothness input pixels at random offsets inside a
// disc of Radius, a grainy soft blur. The offsets are those of "Splash", walked another way.
#pragma once

#include "gfxlib/filters/scatter/scatteroffsets.h"
#include "gfxlib/gfxfilter.h"

class FilterFuzzyBlur : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterFuzzyBlur>(host); }

    void Init() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

    const ScatterOffsets& Offsets() const { return offsets_; }

private:
    ScatterOffsets offsets_;
};
