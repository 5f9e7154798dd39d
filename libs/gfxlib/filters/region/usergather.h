// "Aquarel": the gather stage with the user's three parameters, as a one-stage network.
#pragma once

#include "gfxlib/combinedfilter.h"

class FilterUserGather : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterUserGather>(host); }

    void Init() override;
    void PassParams() override;

    GfxFilter* Stage() const { return gather_; }

private:
    GfxFilter* gather_ = nullptr;
};
