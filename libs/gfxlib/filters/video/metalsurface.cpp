#include "gfxlib/filters/video/metalsurface.h"

#include "builtinpatterns.h"
#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"

// clang-format off
const char MetalSurfaceFilter::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A4B8")
    FILTER_RECORD_ENTRY("name", "Metal Surface")
    FILTER_RECORD_ENTRY("params",
        "int Corrosion; min=0; max=100; def=25;");
// clang-format on

MetalSurfaceFilter::~MetalSurfaceFilter() {
    GfxFilterHost::DeleteImage(material_);
}

void MetalSurfaceFilter::Init() {
    VideoFX_Filter::Init();
    if (!host) return;
    material_ = host->CreateImage(kMetalMaterial, 0, 0, 0);
    if (!material_ || material_->width != u32(kTile) || material_->height != u32(kTile)) return;
    heights_.resize(size_t(kTile) * kTile);
    for (int y = 0; y < kTile; y++)
        for (int x = 0; x < kTile; x++)
            heights_[size_t(y) * kTile + size_t(x)] = u8(material_->GetPixelARGB(x, y));
}

void MetalSurfaceFilter::RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) {
    (void)time;
    (void)length;
    if (!params || heights_.empty()) return;
    const int d = int(GetSizeFactor(dst) * params->GetIntByName("corrosion", 0) * 0.9);
    const int w = dst->width, h = dst->height;
    for (int y = 0; y < h; y++) {
        if ((y & 63) == 0) {
            Progress(double(y) / h, y);
            if (Cancelled()) return;
        }
        const u8* heights = &heights_[size_t(y & (kTile - 1)) * kTile];
        const u32* unshifted = src->Row(y);
        u32* out = dst->Row(y);
        for (int x = 0; x < w; x++) {
            // Signed: heights below the level push upwards.
            const int m = heights[x & (kTile - 1)];
            int ys = y + (((m - 128) * d) >> 7);
            if (ys < 0 || ys >= h) ys = MapEdgeCoordinate(ys, h, EDGE_MIRROR);
            const u32 p = src->Row(ys)[x];
            const u32 r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            const u32 grey = (16 * b + 27 * g + 21 * r) >> 6;
            const u32 keep = u32(256 - m), mix = grey * u32(m);
            const u32 qr = (r * keep + mix) >> 8, qg = (g * keep + mix) >> 8, qb = (b * keep + mix) >> 8;
            const u32 s = unshifted[x];
            const u32 sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255;
            out[x] = 0xFF000000u | (sr > qr ? sr : qr) << 16 | (sg > qg ? sg : qg) << 8 | (sb > qb ? sb : qb);
        }
    }
}
