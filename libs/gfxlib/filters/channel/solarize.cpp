/*
 * Start works out the fold for the 256 channel values, and MapRow uses that one table for red,
 * green and blue alike.
 */
#include "gfxlib/filters/channel/solarize.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char FilterSolarize::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1032")
    FILTER_RECORD_ENTRY("name", "Solarize")
    FILTER_RECORD_ENTRY("params",
        "int Threshold; min=0; max=255; def=128;");
// clang-format on

namespace {

constexpr const char* kThreshold = "Threshold";

} // namespace

void FilterSolarize::Start() {
    if (!host) return;
    const int t = host->params->GetIntByName(kThreshold, 0);
    for (int c = 0; c < 256; c++) {
        // With t = 128, c = 200 becomes 56 and c = 255 becomes 1.
        const int v = c > t ? 2 * t - c : c;
        // A low threshold can fold below zero: t = 50 and c = 200 give -100, stored as 0.
        table_[c] = u8(v < 0 ? 0 : v);
    }
}

void FilterSolarize::MapRow(const u32* in, u32* out, int w) {
    // The alpha byte of the result is 0.
    for (int i = 0; i < w; i++) {
        const u32 p = in[i];
        out[i] = u32(table_[(p >> 16) & 255]) << 16 | u32(table_[(p >> 8) & 255]) << 8 | table_[p & 255];
    }
}
