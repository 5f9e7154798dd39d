// "Color boost": the saturation raised or lowered through a curve, in the HSL form of each pixel.
#pragma once

#include "gfxlib/filters/common/pointfilter.h"

class FilterColorBoost : public PointFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterColorBoost>(host); }

    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

    // How many times the saturation table was built.
    int TableBuilds() const { return tableBuilds_; }
    const u32* Table() const { return table_; }

protected:
    void MapRow(const u32* in, u32* out, int w) override;

private:
    // The intensity the table was built for; outside -100 .. 100 until the first build.
    int builtFor_ = -101;
    int intensity_ = 0;
    // New saturations, already shifted into the saturation byte.
    u32 table_[256] = {};
    int tableBuilds_ = 0;
};
