#include "gfxlib/filters/light/glow.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/boxblurline.h"
#include "gfxlib/filters/common/rectpixels.h"
#include "gfxlib/filters/common/screenglowline.h"
#include "image/memory.h"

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
    if (!in || !host) return;
    const int w = rect.w, h = rect.h;
    std::vector<u32> image;
    if (!ReadRectPixels(in, rect, this, image)) return;
    const int k = GlowWindow(host->params->GetIntByName(kRadius, 0), w, h);
    const int gain = host->params->GetIntByName(kBrightness, 511) + 1;
    std::vector<u32> blurred(image.size()), line(static_cast<size_t>(w));
    bool cancelled = false;
    // All columns at once, row after row: the same sums as one column at a time, in memory order.
    BoxBlurColumns(image.data(), blurred.data(), w, h, k, [&](int y) {
        host->Progress(0.45f * float(y) / float(h), y);
        cancelled = host->MustCancel();
        return !cancelled;
    });
    for (int y = 0; y < h && !cancelled; y++) {
        host->Progress(0.45f + 0.45f * float(y) / float(h), y);
        if (host->MustCancel()) break;
        u32* row = &blurred[size_t(y) * size_t(w)];
        BoxBlurRow(row, line.data(), w, k);
        ScreenGlowLine(&image[size_t(y) * size_t(w)], line.data(), row, w, gain);
    }
    for (int y = 0; y < h; y++) {
        host->Progress(0.9f + 0.1f * float(y) / float(h), y);
        if (host->MustCancel()) break;
        u8* out = target->GetWriteLine(rect.x, rect.y + y, w);
        if (!out) return;
        MemCopy(out, &blurred[size_t(y) * size_t(w)], size_t(w) * 4);
        target->FlushWrite();
    }
}
