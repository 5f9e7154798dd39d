// "Erosion": the smallest value under a disc or square spreads dark areas.
#pragma once

#include "gfxlib/filters/rank/rankminmedmax.h"

class Mer_RankMin : public Mer_RankMinMedMax {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_RankMin>(host); }

    void Init() override;
};
