// The stage of "Cartoonify": the HSV value of each pixel quantized into a few levels, each level one
// value inside its band.
#pragma once

#include "gfxlib/filters/common/pointfilter.h"

class FilterPosterizeLightness : public PointFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterPosterizeLightness>(host); }

    static constexpr const char* kLevels = "Levels";

    void Start() override;
    const u8* Table() const { return table_; }

protected:
    void MapRow(const u32* in, u32* out, int w) override;

private:
    u8 table_[256] = {};
};
