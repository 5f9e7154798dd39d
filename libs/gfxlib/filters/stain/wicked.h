// "Oil stains": the picture crystallized into many small regions whose colours ripple as damped
// waves; the darker of the waves and the picture is kept, channel by channel.
#pragma once

#include "gfxlib/combinedfilter.h"

class Tal_Wicked : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Wicked>(host); }

    void Init() override;
    void PassParams() override;

private:
    GfxFilter* crystal_ = nullptr; // owned by the network
    GfxFilter* watery_ = nullptr;
    GfxFilter* blend_ = nullptr;
};
