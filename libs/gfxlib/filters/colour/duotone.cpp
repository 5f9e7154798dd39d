/*
 * Recolours a picture by its grey value alone. Start mixes the dark and light colours into a table
 * with one entry per grey, and MapRow replaces each whole pixel with its entry, so the input's
 * alpha has no influence on the result.
 */
#include "gfxlib/filters/colour/duotone.h"

#include "gfxlib/blend.h"
#include "gfxlib/filterdescription.h"

// clang-format off
const char FilterDuoTone::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1030")
    FILTER_RECORD_ENTRY("name", "Duotone")
    FILTER_RECORD_ENTRY("params",
        "color Dark; def=#703010;"
        "color Light; def=#ffe050;");
// clang-format on

namespace {

constexpr const char* kDark = "Dark";
constexpr const char* kLight = "Light";

} // namespace

void FilterDuoTone::Start() {
    if (!host) return;
    FilterParams& p = *host->params;
    // The colours as stored, alpha byte included.
    const u32 dark = u32(p.GetIntByName(kDark, 0)), light = u32(p.GetIntByName(kLight, 0));
    for (u32 g = 0; g < 256; g++) table_[g] = MixPixel(dark, light, g);
}

void FilterDuoTone::MapRow(const u32* in, u32* out, int w) {
    for (int i = 0; i < w; i++) {
        const u32 p = in[i];
        // The weights add up to 64, so white gives exactly 255 and the index stays inside the
        // table; pure green gives 27 * 255 >> 6 = 107.
        out[i] = table_[(21 * ((p >> 16) & 255) + 27 * ((p >> 8) & 255) + 16 * (p & 255)) >> 6];
    }
}
