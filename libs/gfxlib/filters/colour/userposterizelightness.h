// "Cartoonify": the value-posterizing stage with 1 to 20 levels.
#pragma once

#include "gfxlib/filters/colour/posterizelightness.h"
#include "gfxlib/filters/common/onestagenetwork.h"

// Wraps the posterizing filter as a one-stage network under its own description, with PassParams
// as the link between the user's parameters and the stage's.
class FilterUserPosterizeLightness : public OneStageNetwork<FilterPosterizeLightness> {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) {
        return CreateFilter<FilterUserPosterizeLightness>(host);
    }

    void PassParams() override;
};
