// The colours of every pixel inverted, alpha kept: the negative that "Paper drawing" blurs.
#pragma once

#include "gfxlib/filters/common/pointfilter.h"

class Soltera_Invert : public PointFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Soltera_Invert>(host); }

protected:
    void MapRow(const u32* in, u32* out, int w) override;
};
