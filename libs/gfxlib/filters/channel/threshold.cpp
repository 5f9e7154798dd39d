#include "gfxlib/filters/channel/threshold.h"

#include "gfxlib/blend.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/channelsum.h"

// clang-format off
const char FilterThreshold::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1033")
    FILTER_RECORD_ENTRY("name", "Threshold")
    FILTER_RECORD_ENTRY("params",
        "int Threshold; min=0; max=255; def=128;"
        "color Low; def=0;"
        "color High; def=#ffffff;"
        "pct Soften; def=0;");
// clang-format on

namespace {

constexpr const char* kThreshold = "Threshold";
constexpr const char* kLow = "Low";
constexpr const char* kHigh = "High";
constexpr const char* kSoften = "Soften";

} // namespace

void FilterThreshold::Start() {
    if (!host) return;
    FilterParams& p = *host->params;
    const int t = p.GetIntByName(kThreshold, 0);
    const u32 lo = u32(p.GetIntByName(kLow, 0)), hi = u32(p.GetIntByName(kHigh, 0));
    // The half width of the soft band in sums, 0 .. 128, and 2^23 / s: f runs 0 .. 256 across it.
    const int s = p.GetIntByName(kSoften, 128);
    const int k = s > 0 ? 8388608 / s : 0;
    // The result depends on the pixel only through its sum of colour channels.
    for (int sum = 0; sum <= 765; sum++) {
        const int d = sum - 3 * t;
        if (d >= s)
            table_[sum] = hi;
        else if (d < -s)
            table_[sum] = lo;
        else
            table_[sum] = MixPixel(lo, hi, u32(((s + d) * k) >> 16));
    }
}

void FilterThreshold::MapRow(const u32* in, u32* out, int w) {
    MapChannelSumRow(table_, in, out, w);
}
