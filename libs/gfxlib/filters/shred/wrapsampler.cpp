#include "gfxlib/filters/shred/wrapsampler.h"

#include "gfxlib/accessor.h"

bool OpenWrapSampler(ImageAccessor* in, GfxFilter* consumer, WrapSampler& out) {
    out = WrapSampler{};
    if (!in) return false;
    in->xEdgeMode = EDGE_WRAP;
    in->yEdgeMode = EDGE_WRAP;
    const int w = in->GetWidth(), h = in->GetHeight();
    if (w <= 0 || h <= 0) return false;
    // Samples may fall anywhere in the picture; an image accessor hands its own rows out.
    u8** lines = in->GetLines(IntRect(0, 0, w, h), consumer);
    if (!lines) return false;
    out.rows = reinterpret_cast<const u32* const*>(lines);
    out.w = w;
    out.h = h;
    return true;
}
