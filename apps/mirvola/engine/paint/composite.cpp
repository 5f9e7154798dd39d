#include "engine/paint/composite.h"

#include "gfxlib/blend.h"

#include <algorithm>
#include <array>

namespace {

const u32* Pixels(const KelImage& image, i64 x, i64 y) {
    return reinterpret_cast<const u32*>(image.Row(i32(y))) + x;
}

u32* Pixels(KelImage& image, i64 x, i64 y) {
    return reinterpret_cast<u32*>(image.Row(i32(y))) + x;
}

// [x0, x1) x [y0, y1) in 64 bits, so that no clipping of far-off rectangles overflows.
struct Span {
    i64 x0, y0, x1, y1;

    void Clip(i64 ox, i64 oy, i64 w, i64 h) {
        x0 = std::max(x0, ox);
        y0 = std::max(y0, oy);
        x1 = std::min(x1, ox + w);
        y1 = std::min(y1, oy + h);
    }
};

// The base of a row known to be white, read in runs of this many pixels.
constexpr u32 kWhiteRun = 1024;
constexpr std::array<u32, kWhiteRun> MakeWhiteRow() {
    std::array<u32, kWhiteRun> row{};
    for (u32& p : row) p = 0xFFFFFFFFu;
    return row;
}
constexpr std::array<u32, kWhiteRun> kWhiteRow = MakeWhiteRow();

bool Usable(const KelImage& image) {
    return image.format == PF_ARGB32 && image.HasPixels();
}

} // namespace

int OpacityWeight(int opacityPercent) {
    return int(std::clamp(i64(opacityPercent) * 255 / 100, i64(0), i64(255)));
}

bool RecompositeRect(const CompositeImages& images, const Stroke& stroke, const IntRect& rect,
                     const CompositeSettings& settings) {
    if (rect.w < 0) return false;
    if (!settings.preview && !stroke.HasMask()) return false;
    if (!Usable(images.result) || !Usable(images.filtered) || !Usable(images.composited)) return true;

    Span r{rect.x, rect.y, i64(rect.x) + rect.w, i64(rect.y) + std::max(rect.h, 0)};
    for (const KelImage* image :
         {&images.result, &images.filtered, static_cast<const KelImage*>(&images.composited)})
        r.Clip(0, 0, image->width, image->height);
    const IntRect& mask = stroke.MaskRect();
    if (!settings.preview) r.Clip(mask.x, mask.y, mask.w, mask.h);
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return true;

    const u32 n = u32(r.x1 - r.x0);
    const int weight = OpacityWeight(settings.opacityPercent);
    for (i64 y = r.y0; y < r.y1; ++y) {
        const u32* effect = Pixels(images.filtered, r.x0, y);
        u32* out = Pixels(images.composited, r.x0, y);
        const u8* mask = settings.preview ? nullptr : stroke.LiveAt(i32(r.x0), i32(y));
        // A white base is one constant row, laid under the row a run at a time.
        const u32 run = settings.whiteBase ? kWhiteRun : n;
        for (u32 i = 0; i < n; i += run) {
            const u32 count = std::min(run, n - i);
            const u32* base = settings.whiteBase ? kWhiteRow.data() : Pixels(images.result, r.x0 + i, y);
            // A constant weight is the opacity blend: the masked blend of a row of equal weights.
            if (settings.preview)
                BlendLineOpacity(base, effect + i, out + i, count, settings.blendMode, weight);
            else
                BlendLineMask(base, effect + i, out + i, count, settings.blendMode, mask + i);
        }
    }
    return true;
}
