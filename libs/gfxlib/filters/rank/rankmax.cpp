/*
 * Sets percent to 100, so GetRank yields count - 1, the largest value, which RankLine::Run finds
 * by running extremes instead of a histogram.
 */
#include "gfxlib/filters/rank/rankmax.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char Mer_RankMax::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9728")
    FILTER_RECORD_ENTRY("name", "Maximum")
    FILTER_RECORD_ENTRY("params",
        "double Radius; min=1; max=8; def=2.5;"
        "opt Area; items=Circular|Square;");
// clang-format on

void Mer_RankMax::Init() {
    Mer_RankMinMedMax::Init();
    percent = 100;
}
