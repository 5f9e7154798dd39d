// The gather stage: colours flow from seed pixels into their neighbourhood, highest priority first.
// Used by "Aquarel" and by painting networks; not listed on its own.
#pragma once

#include "gfxlib/filters/gatherflow.h"
#include "gfxlib/gfxfilter.h"

#include <vector>

class FilterGather : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterGather>(host); }

    void Render(ImageAccessor* target) override;

private:
    // Kept between runs; they only grow.
    GatherFlow flow_;
    std::vector<u8> priorities_;
};
