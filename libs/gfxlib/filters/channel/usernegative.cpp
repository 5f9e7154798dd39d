/*
 * Translates the switches named by colour into the byte switches of the FilterNegative stage,
 * whose XOR mask does the pixel work.
 */
#include "gfxlib/filters/channel/usernegative.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char FilterUserNegative::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1017")
    FILTER_RECORD_ENTRY("name", "Negative")
    FILTER_RECORD_ENTRY("params",
        "bool Invert Red; def=1;"
        "bool Invert Green; def=1;"
        "bool Invert Blue; def=1;");
// clang-format on

namespace {

constexpr const char* kInvertRed = "Invert Red";
constexpr const char* kInvertGreen = "Invert Green";
constexpr const char* kInvertBlue = "Invert Blue";

} // namespace

void FilterUserNegative::PassParams() {
    // Values are read from the host and written to the stage, so both must exist.
    if (!host || !Stage()) return;
    FilterParams& p = *host->params;
    FilterParams& sub = StageParams();
    // Bytes 0, 1, 2 of a pixel word are blue, green and red.
    sub.SetBool(FilterNegative::kInvertX, p.GetIntByName(kInvertBlue, 0) != 0);
    sub.SetBool(FilterNegative::kInvertY, p.GetIntByName(kInvertGreen, 0) != 0);
    sub.SetBool(FilterNegative::kInvertZ, p.GetIntByName(kInvertRed, 0) != 0);
    // The stage's own record has this switch on by default; without this line alpha could be
    // inverted too.
    sub.SetBool(FilterNegative::kInvertW, false);
}
