#include "gfxlib/filters/scatter/fuzzysmooth.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"

// clang-format off
const char FilterFuzzyBlur::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A120")
    FILTER_RECORD_ENTRY("name", "Fuzzy Smooth")
    FILTER_RECORD_ENTRY("params",
        "int Radius; min=0; max=50; def=15;"
        "int Smoothness; min=1; max=50; def=15;");
// clang-format on

namespace {

constexpr u32 kSteps[8] = {3, 5, 7, 11, 13, 17, 19, 23};

} // namespace

void FilterFuzzyBlur::Init() {
    offsets_.Init();
}

void FilterFuzzyBlur::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || w <= 0) return;
    int r = host->params->GetIntByName("Radius", 0);
    if (r < 0) r = 0;
    int n = host->params->GetIntByName("Smoothness", 0);
    if (n < 1) n = 1;
    offsets_.Ensure(r);
    u32** lines = reinterpret_cast<u32**>(in->GetLines(IntRect(x - r, y - r, w + 2 * r, 1 + 2 * r), this));
    u32* dst = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
    if (!lines || !dst) return;
    const u32 step = kSteps[u32(y) & 7];
    u32 k = u32(n) * (u32(x) * step) + 7919u * u32(y) + 4877u * u32(r);
    for (int i = 0; i < w; i++) {
        u32 red = 0, green = 0, blue = 0;
        for (int j = 0; j < n; j++, k += step) {
            const ScatterOffset& o = offsets_.At(k);
            const u32 p = lines[r + o.dy][i + r + o.dx];
            red += (p >> 16) & 255;
            green += (p >> 8) & 255;
            blue += p & 255;
        }
        dst[i] = (red / u32(n)) << 16 | (green / u32(n)) << 8 | (blue / u32(n));
    }
    out->FlushWrite();
}
