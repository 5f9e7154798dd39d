/*
 * Blends a repeated texture into the picture one line at a time. Init forgets the cached texture,
 * Start looks it up and requests the rectangle, GetLine tiles a texture row into a scratch line
 * and blends it, and End releases what Start requested. The texture pointer outlives a run, so an
 * unchanged choice needs no new lookup.
 */
#include "gfxlib/filters/texture/canvas.h"

#include "gfxlib/accessor.h"
#include "gfxlib/blend.h"
#include "gfxlib/filterdescription.h"
#include "image/memory.h"

// clang-format off
const char Mer_Canvas::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9006")
    FILTER_RECORD_ENTRY("name", "Canvas")
    FILTER_RECORD_ENTRY("useres_textures", "")
    FILTER_RECORD_ENTRY("params",
        "opt Texture; items=%TEXTURES;"
        "pct Intensity; def=90;");
// clang-format on

namespace {

constexpr const char* kTexture = "Texture";
constexpr const char* kIntensity = "Intensity";

struct CanvasSettings {
    int texture = 0;
    int intensity = 0; // 0 .. 100, unscaled
};

CanvasSettings ReadSettings(FilterParams& p) {
    CanvasSettings s;
    s.texture = p.GetIntByName(kTexture, 0);
    s.intensity = p.GetIntByName(kIntensity, 0);
    return s;
}

} // namespace

void Mer_Canvas::Init() {
    textureIndex_ = -1;
    texture_ = nullptr;
}

void Mer_Canvas::Start() {
    if (!host) return;
    const CanvasSettings s = ReadSettings(*host->params);
    // An Intensity of 90 becomes 23040 / 100 = 230, and 100 becomes exactly 256, the full weight.
    opacity_ = s.intensity * 256 / 100;
    // The null test retries a lookup that failed earlier, since the index is recorded even when no
    // image came back.
    if (s.texture != textureIndex_ || !texture_) {
        textureIndex_ = s.texture;
        texture_ = host->GetTextureImage(unsigned(s.texture), 0, 0);
        if (texture_) {
            texture_->xEdgeMode = EDGE_WRAP;
            // GetLine passes y without reducing it, so rows past the texture's height depend on
            // this mode.
            texture_->yEdgeMode = EDGE_WRAP;
        }
    }
    if (texture_) texture_->Request(rect, this);
}

void Mer_Canvas::End() {
    // The texture is shared by every host; only this filter's lines of it are let go.
    if (texture_) texture_->Release(this);
}

void Mer_Canvas::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || w <= 0) return;
    const u32* a = reinterpret_cast<const u32*>(in->GetLinePtr(x, y, w, this));
    u32* o = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
    if (!a || !o) return;
    const int tw = texture_ ? texture_->GetWidth() : 0;
    const u32* t = nullptr;
    if (tw > 0 && texture_->GetHeight() > 0) {
        // The texture's own row once, then repeated: the same pixels as wrapping every coordinate.
        t = reinterpret_cast<const u32*>(texture_->GetLinePtr(0, y, tw, this));
    }
    // Without a usable texture row the picture's line is copied unchanged, so the output is still
    // filled.
    if (!t) {
        MemCopy(o, a, size_t(w) * 4);
        out->FlushWrite();
        return;
    }
    if (tiled_.size() < size_t(w)) tiled_.resize(size_t(w));
    // The phase comes from the absolute x, so pieces of a line requested separately join without a
    // seam.
    int tx = MapEdgeCoordinate(x, tw, EDGE_WRAP);
    for (int i = 0; i < w;) {
        // Each run ends at the texture's edge or the line's end, whichever is nearer. With tw 100,
        // tx 50 and w 120, the runs are 50 and 70 pixels.
        const int n = tw - tx < w - i ? tw - tx : w - i;
        MemCopy(&tiled_[size_t(i)], t + tx, size_t(n) * 4);
        i += n;
        tx = 0;
    }
    BlendLineOpacity(a, tiled_.data(), o, u32(w), BLEND_NORMAL, opacity_);
    out->FlushWrite();
}
