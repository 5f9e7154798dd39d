// The gather stage: colours flow from seed pixels into their neighbourhood, highest priority first.
// Used by "Aquarel" and by painting networks; not listed on its own.
#pragma once

#include "gfxlib/filters/region/gatherflow.h"
#include "gfxlib/gfxfilter.h"

#include <vector>

class FilterGather : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterGather>(host); }
    // The parameter names of the record, also for the networks that set them.
    static constexpr const char* kSortBy = "Sort by";
    static constexpr const char* kLightness = "Lightness";
    static constexpr const char* kFlow = "Flow";
    static constexpr const char* kCrax = "Crax";
    static constexpr const char* kCraxAdd2 = "CraxAdd_2";
    static constexpr const char* kCraxAdd3 = "CraxAdd_3";
    static constexpr const char* kCraxAdd4 = "CraxAdd_4";

    void Render(ImageAccessor* target) override;

private:
    // Kept between runs; they only grow.
    GatherFlow flow_;
    std::vector<u8> priorities_;
};
