// "Acid": every colour channel below its own threshold folds up by as much as it falls short of it.
#pragma once

#include "gfxlib/filters/common/pointfilter.h"

class FilterAcid : public PointFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterAcid>(host); }

    void Start() override;

protected:
    void MapRow(const u32* in, u32* out, int w) override;

private:
    // Per channel (red, green, blue), built for this run's thresholds.
    u8 red_[256] = {}, green_[256] = {}, blue_[256] = {};
};
