// The inverting stage of "Negative": chosen bytes of every pixel inverted, byte 0 (blue) to byte 3
// (alpha) named X, Y, Z and W.
#pragma once

#include "gfxlib/filters/common/pointfilter.h"

class FilterNegative : public PointFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterNegative>(host); }

    static constexpr const char* kInvertX = "Invert X";
    static constexpr const char* kInvertY = "Invert Y";
    static constexpr const char* kInvertZ = "Invert Z";
    static constexpr const char* kInvertW = "Invert W";

    void Start() override;

protected:
    void MapRow(const u32* in, u32* out, int w) override;

private:
    u32 mask_ = 0;
};
