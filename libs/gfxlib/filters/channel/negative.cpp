/*
 * Start gathers the four switches into one XOR mask, which MapRow applies to every pixel.
 */
#include "gfxlib/filters/channel/negative.h"

#include "gfxlib/filterdescription.h"

// clang-format off
const char FilterNegative::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1007")
    FILTER_RECORD_ENTRY("name", "Negative")
    FILTER_RECORD_ENTRY("params",
        "bool Invert X; def=1; translate=no;"
        "bool Invert Y; def=1; translate=no;"
        "bool Invert Z; def=1; translate=no;"
        "bool Invert W; def=1; translate=no;");
// clang-format on

void FilterNegative::Start() {
    if (!host) return;
    FilterParams& p = *host->params;
    // The lines below only add bits, so those of an earlier run must go first.
    mask_ = 0;
    if (p.GetIntByName(kInvertX, 0)) mask_ |= 0x000000FFu;
    if (p.GetIntByName(kInvertY, 0)) mask_ |= 0x0000FF00u;
    if (p.GetIntByName(kInvertZ, 0)) mask_ |= 0x00FF0000u;
    if (p.GetIntByName(kInvertW, 0)) mask_ |= 0xFF000000u;
}

void FilterNegative::MapRow(const u32* in, u32* out, int w) {
    const u32 mask = mask_;
    // With X alone the mask is 0x000000FF and 0x80102030 becomes 0x801020CF.
    for (int i = 0; i < w; i++) out[i] = in[i] ^ mask;
}
