/*
 * Translates the user's three parameters into those of the gather stage each time PassParams runs,
 * and leaves the pixel work to that stage.
 */
#include "gfxlib/filters/region/usergather.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char FilterUserGather::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1041")
    FILTER_RECORD_ENTRY("name", "Gather")
    FILTER_RECORD_ENTRY("params",
        "pct Lightness; def=60;"
        "pct Flow; def=5;"
        "opt Operation; items=Max|Average|Saturation|Hue|Luminance; def=2; translate=false;");
// clang-format on

namespace {

constexpr const char* kLightness = "Lightness";
constexpr const char* kFlow = "Flow";
constexpr const char* kOperation = "Operation";

struct AquarelSettings {
    int lightness = 0; // 0 .. 256
    int flow = 0;      // 0 .. 80
    int operation = 0; // the gather's sort order
};

AquarelSettings ReadSettings(FilterParams& p) {
    AquarelSettings s;
    s.lightness = p.GetIntByName(kLightness, 256);
    s.flow = p.GetIntByName(kFlow, 80);
    s.operation = p.GetIntByName(kOperation, 0);
    return s;
}

} // namespace

void FilterUserGather::PassParams() {
    // Without a host or a stage there is nothing to read from or write to, so the call does
    // nothing.
    if (!host || !Stage()) return;
    const AquarelSettings s = ReadSettings(*host->params);
    FilterParams& sub = StageParams();
    // The item index goes through unchanged, so the order of the Operation items must match the
    // gather's sort order.
    sub.SetInt(FilterGather::kSortBy, s.operation);
    // The scale is reversed: a lightness of 64 arrives as 192, and 0 as 256.
    sub.SetInt(FilterGather::kLightness, 256 - s.lightness);
    sub.SetInt(FilterGather::kFlow, s.flow + 1);
    sub.SetBool(FilterGather::kCrax, false);
}
