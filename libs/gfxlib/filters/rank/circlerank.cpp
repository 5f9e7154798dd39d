/*
 * Supplies the base class with a disc and a rank index. SetShape must come first, as the index
 * depends on the pixel count: with 13 pixels, rank 50 gives 12 * 50 / 100 = 6, the seventh
 * smallest value.
 */
#include "gfxlib/filters/rank/circlerank.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char Mer_CircleRank::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9710")
    FILTER_RECORD_ENTRY("name", "Circular Rank")
    FILTER_RECORD_ENTRY("params",
        "double Radius; max=20; def=2;"
        "pct Rank; def=50;");
// clang-format on

int Mer_CircleRank::GetRank() {
    FilterParams& p = *host->params;
    SetShape(kRankDisc, p.GetDoubleByName(kRadius, 0) + 1e-6);
    const int rank = p.GetIntByName(kRank, 0);
    return (Shape().count - 1) * rank / 100;
}
