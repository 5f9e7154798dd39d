/*
 * Start turns the three thresholds into one 256-entry table per channel, and MapRow then only
 * looks up each colour byte.
 */
#include "gfxlib/filters/channel/acid.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char FilterAcid::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1031")
    FILTER_RECORD_ENTRY("name", "Acid")
    FILTER_RECORD_ENTRY("params",
        "pct Red; def=35;"
        "pct Green; def=45;"
        "pct Blue; def=35;");
// clang-format on

namespace {

constexpr const char* kRed = "Red";
constexpr const char* kGreen = "Green";
constexpr const char* kBlue = "Blue";

void BuildFold(u8* table, int t) {
    for (int c = 0; c < 256; c++) {
        // With t = 89, c = 50 becomes 128 and c = 0 becomes 178, while 89 and above stay as they
        // are.
        const int v = t > c ? 2 * t - c : c;
        // A high threshold can fold past the byte range: t = 200 and c = 10 give 390, stored as
        // 255.
        table[c] = u8(v > 255 ? 255 : v);
    }
}

} // namespace

void FilterAcid::Start() {
    if (!host) return;
    FilterParams& p = *host->params;
    // Percent of full scale: the defaults give 89, 114 and 89.
    BuildFold(red_, p.GetIntByName(kRed, 255));
    BuildFold(green_, p.GetIntByName(kGreen, 255));
    BuildFold(blue_, p.GetIntByName(kBlue, 255));
}

void FilterAcid::MapRow(const u32* in, u32* out, int w) {
    // The alpha byte of the result is 0.
    for (int i = 0; i < w; i++) {
        const u32 p = in[i];
        out[i] = u32(red_[(p >> 16) & 255]) << 16 | u32(green_[(p >> 8) & 255]) << 8 | blue_[p & 255];
    }
}
