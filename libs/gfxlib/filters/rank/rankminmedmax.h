// Mer_RankMinMedMax: a rank at a fixed percent of the shape's pixels, over a disc or a square of a
// radius; the subclasses set the percent.
#pragma once

#include "gfxlib/filters/rank/customshaperank.h"

class Mer_RankMinMedMax : public Mer_CustomShapeRank {
public:
    static constexpr const char* kRadius = "Radius";
    static constexpr const char* kArea = "Area";

protected:
    // 0 .. 100.
    u32 percent = 0;

    int GetRank() override;
};
