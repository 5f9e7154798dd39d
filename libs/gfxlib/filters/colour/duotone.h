// "Duotone": the grey value of each pixel mapped onto the gradient from a dark to a light colour.
#pragma once

#include "gfxlib/filters/common/pointfilter.h"

class FilterDuoTone : public PointFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterDuoTone>(host); }

    void Start() override;

protected:
    void MapRow(const u32* in, u32* out, int w) override;

private:
    // The result for every grey value.
    u32 table_[256] = {};
};
