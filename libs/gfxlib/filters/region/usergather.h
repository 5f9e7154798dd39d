// "Aquarel": the gather stage with the user's three parameters, as a one-stage network.
#pragma once

#include "gfxlib/filters/common/onestagenetwork.h"
#include "gfxlib/filters/region/gather.h"

class FilterUserGather : public OneStageNetwork<FilterGather> {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterUserGather>(host); }

    void PassParams() override;
};
