#include "gfxlib/filters/video/metalsurface.h"

#include "builtinpatterns.h"
#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"

#include <cstring>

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

bool MetalSurfaceFilter::ReadsDestination() const {
    return false;
}

void MetalSurfaceFilter::RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) {
    (void)time;
    (void)length;
    if (!params || heights_.empty()) return CopyFrame(src, dst);
    const int d = int(GetFrameSizeFactor(dst) * ReadInt("corrosion") * 0.9);
    const int w = dst->width, h = dst->height;
    // Column strips, each first copied into a block of short rows: the shifted reads of a strip
    // then fall on a few dozen memory pages and stay in the caches, where reads across whole rows
    // would land on a new page nearly every time.
    strip_.resize(size_t(kStrip) * size_t(h));
    // The shift of every height; signed, because heights below the level push upwards.
    int shifts[256];
    for (int m = 0; m < 256; m++) shifts[m] = ((m - 128) * d) >> 7;
    for (int x0 = 0; x0 < w; x0 += kStrip) {
        ReportProgress(float(double(x0) / w), 0);
        if (Cancelled()) {
            // The strips not reached keep the source.
            for (int y = 0; y < h; y++) std::memcpy(dst->Row(y) + x0, src->Row(y) + x0, size_t(w - x0) * 4);
            break;
        }
        const int sw = x0 + kStrip < w ? kStrip : w - x0;
        for (int y = 0; y < h; y++) std::memcpy(&strip_[size_t(y) * sw], src->Row(y) + x0, size_t(sw) * 4);
        const u32* block = strip_.data();
        for (int y = 0; y < h; y++) {
            const u8* heights = &heights_[size_t(y & (kTile - 1)) * kTile];
            const u32* unshifted = block + size_t(y) * sw;
            u32* out = dst->Row(y) + x0;
            for (int i = 0; i < sw; i++) {
                const u32 m = heights[(x0 + i) & (kTile - 1)];
                int ys = y + shifts[m];
                if (ys < 0 || ys >= h) ys = MapEdgeCoordinate(ys, h, EDGE_MIRROR);
                const u32 p = block[size_t(ys) * sw + size_t(i)];
                const u32 grey = (16 * (p & 255) + 27 * ((p >> 8) & 255) + 21 * ((p >> 16) & 255)) >> 6;
                // Red and blue in one multiply: the mix is convex, so each lane stays below 2^16.
                const u32 keep = 256 - m, mix = grey * m;
                const u32 qrb = (((p & 0xFF00FFu) * keep + mix * 0x10001u) >> 8) & 0xFF00FFu;
                const u32 qg = ((((p >> 8) & 255) * keep + mix) >> 8);
                const u32 s = unshifted[i];
                const u32 sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255;
                const u32 qr = qrb >> 16, qb = qrb & 255;
                out[i] =
                    0xFF000000u | (sr > qr ? sr : qr) << 16 | (sg > qg ? sg : qg) << 8 | (sb > qb ? sb : qb);
            }
        }
    }
    strip_.clear();
    strip_.shrink_to_fit();
}
