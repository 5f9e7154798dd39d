#include "gfxlib/filters/video/glow.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/video/addtinted.h"
#include "gfxlib/filters/video/boxblur.h"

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
    // Columns go down in bands, so that each row of the band is one run of memory.
    constexpr int kBand = 512;
    for (int x = 0; x < w; x += kBand) {
        ReportProgress(float(x * 0.3 / w), 0);
        if (Cancelled()) return;
        videofx::BoxBlurColumns(src->Row(0) + x, dst->Row(0) + x, std::min(kBand, w - x), h, src->stride / 4,
                                dst->stride / 4, k);
    }
    std::vector<u32> line(static_cast<size_t>(w));
    for (int y = 0; y < h; y++) {
        ReportProgress(float(y * 0.7 / h + 0.3), y);
        if (Cancelled()) return;
        videofx::BoxBlurLine(dst->Row(y), line.data(), w, k);
        videofx::AddTinted(src->Row(y), line.data(), dst->Row(y), w, gain, colour);
    }
}
