// "Crystallize": random regions grown around seed points, each painted with the colour under its seed.
#pragma once

#include "gfxlib/filters/region/crystalmap.h"
#include "gfxlib/gfxfilter.h"

class FilterPixelCrystalize : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterPixelCrystalize>(host); }
    // The regions' layout is the same on every run.
    static constexpr u32 kSeed = 1111;

    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

    // The map stays between runs while the region count and the rectangle's size stay the same.
    const CrystalMap& Map() const { return map_; }

private:
    // Read by Start, once per run.
    struct Settings {
        int regions = 0;
    };

    Settings settings_;
    CrystalMap map_;
};
