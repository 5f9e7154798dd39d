#include "gfxlib/filters/scatter/splash.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"

// clang-format off
const char FilterFuzzy::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A110")
    FILTER_RECORD_ENTRY("name", "Splash")
    FILTER_RECORD_ENTRY("params",
        "int Radius; min=0; max=50; def=20;");
// clang-format on

namespace {

// The walk's step through the table changes from row to row.
constexpr u32 kSteps[9] = {3, 5, 7, 11, 13, 17, 19, 23, 29};

} // namespace

void FilterFuzzy::Init() {
    offsets_.Init();
}

void FilterFuzzy::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || w <= 0) return;
    int r = host->params->GetIntByName("Radius", 0);
    if (r < 0) r = 0;
    offsets_.Ensure(r);
    // Lines beyond the picture come from the accessor's edge mapping.
    u32** lines = reinterpret_cast<u32**>(in->GetLines(IntRect(x - r, y - r, w + 2 * r, 1 + 2 * r), this));
    u32* dst = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
    if (!lines || !dst) return;
    // The walk depends only on the pixel's place, so a part of the picture scatters as the whole.
    const u32 step = kSteps[u32(y) % 9];
    u32 k = u32(x) * step + 3023u * u32(y) + 907u * u32(r);
    for (int i = 0; i < w; i++, k += step) {
        const ScatterOffset& o = offsets_.At(k);
        dst[i] = lines[r + o.dy][i + r + o.dx];
    }
    out->FlushWrite();
}
