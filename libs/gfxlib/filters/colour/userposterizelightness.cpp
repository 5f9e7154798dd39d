/*
 * Hands the user's level count to the single posterizing stage, which does the pixel work.
 */
#include "gfxlib/filters/colour/userposterizelightness.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char FilterUserPosterizeLightness::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x103f")
    FILTER_RECORD_ENTRY("name", "Cartoonify")
    FILTER_RECORD_ENTRY("params",
        "int Levels; min=1; max=20; def=6;");
// clang-format on

namespace {

constexpr const char* kLevels = "Levels";

} // namespace

void FilterUserPosterizeLightness::PassParams() {
    // Both ends of the copy are needed: the host holds the user's value, the stage receives it.
    if (!host || !Stage()) return;
    StageParams().SetInt(FilterPosterizeLightness::kLevels, host->params->GetIntByName(kLevels, 0));
}
