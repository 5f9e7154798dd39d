#include "gfxlib/filters/video/glow.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/video/addtinted.h"
#include "gfxlib/filters/video/boxblur.h"
#include "image/memory.h"

#include <algorithm>
#include <vector>

// clang-format off
const char HorizontalGlowFilter::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A370")
    FILTER_RECORD_ENTRY("name", "Glow")
    FILTER_RECORD_ENTRY("params",
        "int Strength; min=0; max=100; def=50;"
        "int Diffusion; min=0; max=100; def=30;"
        "color Color; def=#FFE090;");
// clang-format on

void HorizontalGlowFilter::RenderEffect(const EffectFrame* src, EffectFrame* dst, float, float) {
    const int w = src->width, h = src->height;
    const int d = int(ReadInt("diffusion") * GetFrameSizeFactor(src));
    const int k = 2 * d + 1;
    const u32 colour = u32(ReadInt("color"));
    const u32 gain = u32(std::max(0, ReadInt("strength")) * 256 / 50);
    // The column blur hands out one blurred row at a time, which is blurred along and mixed while it
    // is still in the cache, rather than in a second pass over the whole picture.
    videofx::ColumnBlur columns(src->Row(0), w, h, src->stride / 4, k);
    std::vector<u32> blurred(static_cast<size_t>(w)), line(static_cast<size_t>(w));
    for (int y = 0; y < h; y++) {
        ReportProgress(float(double(y) / h), y);
        if (Cancelled()) {
            // The rows not reached keep the source, as the destination began.
            for (; y < h; y++) MemCopy(dst->Row(y), src->Row(y), size_t(w) * 4);
            return;
        }
        columns.Next(blurred.data());
        videofx::BoxBlurLine(blurred.data(), line.data(), w, k);
        videofx::AddTinted(src->Row(y), line.data(), dst->Row(y), w, gain, colour);
    }
}

bool HorizontalGlowFilter::ReadsDestination() const {
    return false;
}
