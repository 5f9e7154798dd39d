#include "gfxlib/filters/rank/rankminmedmax.h"

int Mer_RankMinMedMax::GetRank() {
    FilterParams& p = *host->params;
    const double radius = p.GetDoubleByName(kRadius, 0);
    const int area = p.GetIntByName(kArea, 0);
    // A hair above the radius, so that a radius of exactly 2.5 keeps the offsets at 2.5.
    SetShape(area == 0 ? kRankDisc : kRankSquare, radius + 1e-6);
    return int(percent * u32(Shape().count - 1) / 100);
}
