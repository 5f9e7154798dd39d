/*
 * Sets percent to 0, so GetRank yields rank 0, the smallest value, whatever number of pixels the
 * radius and area give the shape.
 */
#include "gfxlib/filters/rank/rankmin.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char Mer_RankMin::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9720")
    FILTER_RECORD_ENTRY("name", "Minimum")
    FILTER_RECORD_ENTRY("params",
        "double Radius; min=1; max=8; def=2.5;"
        "opt Area; items=Circular|Square;");
// clang-format on

void Mer_RankMin::Init() {
    Mer_RankMinMedMax::Init();
    percent = 0;
}
