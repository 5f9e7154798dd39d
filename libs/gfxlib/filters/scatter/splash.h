// "Splash": every pixel replaced by the input pixel at a random offset inside a disc of Radius, so
// the picture looks spattered. The offsets come from a fixed table walked in prime steps.
#pragma once

#include "gfxlib/filters/scatter/scatteroffsets.h"
#include "gfxlib/gfxfilter.h"

class FilterFuzzy : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterFuzzy>(host); }

    void Init() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

    const ScatterOffsets& Offsets() const { return offsets_; }

private:
    ScatterOffsets offsets_;
};
