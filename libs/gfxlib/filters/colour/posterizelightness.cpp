#include "gfxlib/filters/colour/posterizelightness.h"

#include "gfxlib/filterdescription.h"
#include "image/colormodelrows.h"

// clang-format off
const char FilterPosterizeLightness::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1012")
    FILTER_RECORD_ENTRY("name", "Posterize Lightness")
    FILTER_RECORD_ENTRY("params",
        "int Levels; min=1; max=256; def=6;");
// clang-format on

void FilterPosterizeLightness::Start() {
    if (!host) return;
    const int levels = host->params->GetIntByName(kLevels, 0);
    for (int v = 0; v < 256; v++) {
        const int q = (v * levels) >> 8;
        // The first band maps near its low end, the last near its high end.
        const double t = levels < 2 ? 0.5 : q * 0.8 / (levels - 1) + 0.1;
        const int e = int((t + q) * 256 / levels);
        table_[v] = u8(e < 0 ? 0 : e > 255 ? 255 : e);
    }
}

void FilterPosterizeLightness::MapRow(const u32* in, u32* out, int w) {
    // Through the HSV form in the output row itself, a row at a time.
    ARGBToHSVRow(in, out, w);
    for (int i = 0; i < w; i++) out[i] = (out[i] & 0xFFFFFF00u) | table_[out[i] & 255];
    HSVToARGBRow(out, out, w);
}
