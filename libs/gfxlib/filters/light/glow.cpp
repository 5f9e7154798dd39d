#include "gfxlib/filters/light/glow.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/boxblurline.h"
#include "gfxlib/filters/common/screenglowline.h"

#include <algorithm>
#include <vector>

// clang-format off
const char Tal_Glow::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5324")
    FILTER_RECORD_ENTRY("name", "_Glow")
    FILTER_RECORD_ENTRY("params",
        "int Radius; min=3; max=60; def=30;"
        "pct Brightness; def=30;");
// clang-format on

int GlowWindow(int radius, int w, int h) {
    int k = radius | 1;
    if (k >= w - 1) k = (w - 2) | 1;
    if (k >= h - 1) k = (h - 2) | 1;
    return k;
}

void Tal_Glow::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || rect.w <= 0 || rect.h <= 0) return;
    const int w = rect.w, h = rect.h;
    const int k = GlowWindow(host->params->GetIntByName(kRadius, 0), w, h);
    const int gain = host->params->GetIntByName(kBrightness, 511) + 1;
    const int half = k > 1 ? k / 2 : 0;
    // The column blur of row y needs rows y - half - 1 (leaving) to y + half (entering): a window
    // of the rectangle's rows that fits it, since the box is below its height less one, and slides
    // down one row at a time through the input's line cache.
    const int windowRows = std::min(2 * half + 2, h);
    ColumnBoxSums sums(w, 2 * half + 1);
    std::vector<u32> columns(static_cast<size_t>(w)), blurred(static_cast<size_t>(w));
    for (int y = 0; y < h; y++) {
        host->Progress(float(y) / float(h), rect.y + y);
        if (host->MustCancel()) break;
        const int top = std::max(0, std::min(y - half - 1, h - windowRows));
        u8** lines = in->GetLines(IntRect(rect.x, rect.y + top, w, windowRows), this);
        if (!lines) return;
        auto row = [&](int r) { return reinterpret_cast<const u32*>(lines[r - top]); };
        if (y == 0)
            for (int r = 0; r <= half && r < h; r++) sums.Add(row(r));
        else if (y + half < h && y - half - 1 >= 0)
            sums.Slide(row(y + half), row(y - half - 1));
        else if (y + half < h)
            sums.Add(row(y + half));
        else if (y - half - 1 >= 0)
            sums.Remove(row(y - half - 1));
        sums.Mean(columns.data());
        BoxBlurRow(columns.data(), blurred.data(), w, k);
        u32* out = reinterpret_cast<u32*>(target->GetWriteLine(rect.x, rect.y + y, w));
        if (!out) return;
        ScreenGlowLine(row(y), blurred.data(), out, w, gain);
        target->FlushWrite();
    }
}
