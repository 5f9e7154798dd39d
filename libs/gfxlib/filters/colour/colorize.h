// "Photo tone": the picture tinted with a colour, its hue taken and its saturation mixed in by
// Pureness, the tint laid over the picture by Intensity.
#pragma once

#include "gfxlib/filters/common/pointfilter.h"

#include <vector>

class FilterColorize : public PointFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterColorize>(host); }

    void Start() override;

protected:
    void MapRow(const u32* in, u32* out, int w) override;

private:
    u32 intensity_ = 0; // 0 .. 65536
    u32 pureness_ = 0;  // 0 .. 256
    u32 hue_ = 0, saturation_ = 0;
    u32 valueScale_ = 0; // 0, or 16 .. 256
    // Of this run: the mixed tint for saturation x 256 + value.
    std::vector<u32> mix_;
};
