// Mer_CircleRank: any rank, in percent, over a disc; the painting looks use it for their brush-like
// flattening of detail (50 is the median).
#pragma once

#include "gfxlib/filters/rank/customshaperank.h"

class Mer_CircleRank : public Mer_CustomShapeRank {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_CircleRank>(host); }

    static constexpr const char* kRadius = "Radius";
    static constexpr const char* kRank = "Rank";

protected:
    int GetRank() override;
};
