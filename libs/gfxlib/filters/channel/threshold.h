// "Threshold": a two-colour picture, Low below the threshold and High above it, with an optional
// soft band in which the two are mixed.
#pragma once

#include "gfxlib/filters/common/pointfilter.h"

class FilterThreshold : public PointFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterThreshold>(host); }

    void Start() override;

protected:
    void MapRow(const u32* in, u32* out, int w) override;

private:
    // The result for every sum R + G + B (0 .. 765), built for this run's settings.
    u32 table_[766] = {};
};
