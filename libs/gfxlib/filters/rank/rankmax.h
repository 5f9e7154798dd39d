// "Dilation": the largest value under a disc or square spreads light areas.
#pragma once

#include "gfxlib/filters/rank/rankminmedmax.h"

class Mer_RankMax : public Mer_RankMinMedMax {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_RankMax>(host); }

    void Init() override;
};
