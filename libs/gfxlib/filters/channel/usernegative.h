// "Negative": the inverting stage with a switch per colour channel; alpha is never inverted.
#pragma once

#include "gfxlib/filters/channel/negative.h"
#include "gfxlib/filters/common/onestagenetwork.h"

class FilterUserNegative : public OneStageNetwork<FilterNegative> {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterUserNegative>(host); }

    void PassParams() override;
};
