#include "gfxlib/filters/canvas.h"

#include "gfxlib/accessor.h"
#include "gfxlib/blend.h"
#include "image/memory.h"

const char Mer_Canvas::FilterDescriptionText[] = "\x01id\x02"
                                                 "0x9006"
                                                 "\x01name\x02"
                                                 "Canvas"
                                                 "\x01useres_textures\x02"
                                                 "\x01params\x02"
                                                 "opt Texture; items=%TEXTURES;"
                                                 "pct Intensity; def=90;";

void Mer_Canvas::Init() {
    textureIndex_ = -1;
    texture_ = nullptr;
}

void Mer_Canvas::Start() {
    if (!host) return;
    const int t = host->params->GetIntByName("Texture", 0);
    if (t != textureIndex_ || !texture_) {
        textureIndex_ = t;
        texture_ = host->GetTextureImage(unsigned(t), 0, 0);
        if (texture_) {
            texture_->xEdgeMode = EDGE_WRAP;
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
    if (!t) {
        MemCopy(o, a, size_t(w) * 4);
        out->FlushWrite();
        return;
    }
    if (tiled_.size() < size_t(w)) tiled_.resize(size_t(w));
    int tx = MapEdgeCoordinate(x, tw, EDGE_WRAP);
    for (int i = 0; i < w;) {
        const int n = tw - tx < w - i ? tw - tx : w - i;
        MemCopy(&tiled_[size_t(i)], t + tx, size_t(n) * 4);
        i += n;
        tx = 0;
    }
    const int opacity = host->params->GetIntByName("Intensity", 0) * 256 / 100;
    BlendLineOpacity(a, tiled_.data(), o, u32(w), BLEND_NORMAL, opacity);
    out->FlushWrite();
}
