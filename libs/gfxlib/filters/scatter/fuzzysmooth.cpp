/*
 * Averages several scattered input pixels for each output pixel, one row per GetLine call. The
 * call first brings the offset table to the current radius, then fetches input lines with a margin
 * of that radius, and finally walks the table with a step chosen by the row. The table lives in
 * the filter and is rebuilt when the radius changes.
 */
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

// All odd, so a walk through the 16384 table entries meets each one before it repeats.
constexpr u32 kSteps[8] = {3, 5, 7, 11, 13, 17, 19, 23};
// The largest Smoothness.
constexpr int kMaxSamples = 50;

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
    // The lower bound prevents a division by zero; the upper one keeps the blue sum from carrying
    // into red.
    n = n < 1 ? 1 : n > kMaxSamples ? kMaxSamples : n;
    offsets_.Ensure(r);
    u32** lines = reinterpret_cast<u32**>(in->GetLines(IntRect(x - r, y - r, w + 2 * r, 1 + 2 * r), this));
    u32* dst = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
    if (!lines || !dst) return;
    const u32 step = kSteps[u32(y) & 7];
    // Each pixel uses n entries, so pixel x starts n * x * step further on, and a row begun at any
    // x continues the same walk. Unsigned wrap is harmless, as At uses the low 14 bits.
    u32 k = u32(n) * (u32(x) * step) + 7919u * u32(y) + 4877u * u32(r);
    // Red and blue add up side by side in one word: at most 50 x 255 each, below 2^16.
    for (int i = 0; i < w; i++) {
        u32 redBlue = 0, green = 0;
        for (int j = 0; j < n; j++, k += step) {
            const ScatterOffset& o = offsets_.At(k);
            const u32 p = lines[r + o.dy][i + r + o.dx];
            redBlue += p & 0x00FF00FFu;
            green += p & 0x0000FF00u;
        }
        const u32 red = redBlue >> 16, blue = redBlue & 0xFFFF;
        dst[i] = (red / u32(n)) << 16 | ((green >> 8) / u32(n)) << 8 | (blue / u32(n));
    }
    out->FlushWrite();
}
