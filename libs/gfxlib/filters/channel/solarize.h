// "Solarize": every colour channel above a threshold folds back down by as much as it exceeds it.
#pragma once

#include "gfxlib/filters/common/pointfilter.h"

class FilterSolarize : public PointFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterSolarize>(host); }

    void Start() override;

protected:
    void MapRow(const u32* in, u32* out, int w) override;

private:
    // The fold of one channel value, built for this run's threshold.
    u8 table_[256] = {};
};
