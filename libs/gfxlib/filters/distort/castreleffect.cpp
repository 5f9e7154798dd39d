/*
 * Runs an effect that needs the whole picture at once. Render copies the input into two pictures,
 * lets the subclass's RenderFrame draw one from the other, and writes the requested rectangle from
 * the result. Both pictures are held only for the length of one Render call.
 */
#include "gfxlib/filters/distort/castreleffect.h"

#include "gfxlib/accessor.h"
#include "image/memory.h"

#include <algorithm>

void CastrelEffectBase::Init() {
    params = host ? host->params : nullptr;
    GfxFilter::Init();
}

void CastrelEffectBase::GetInputRect(IntRect* inputRect, int input) {
    ImageAccessor* in = GetInput(input);
    if (!in || !inputRect) return;
    *inputRect = IntRect(0, 0, in->GetWidth(), in->GetHeight());
}

void CastrelFilterBase::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || !target) return;
    const int w = in->GetWidth(), h = in->GetHeight();
    if (w <= 0 || h <= 0) return;
    if (!source.Create(u32(w), u32(h), PF_RGB32) || !destination.Create(u32(w), u32(h), PF_RGB32)) {
        source.Free();
        destination.Free();
        return;
    }
    const size_t rowBytes = size_t(w) * 4;
    bool complete = true;
    for (int y = 0; y < h && complete; y++) {
        // Cancelling counts as a missing line: the copy is then incomplete, so the effect is not
        // run and nothing is written.
        const u8* line = host->MustCancel() ? nullptr : in->GetLinePtr(0, y, w, this);
        if (!line) {
            complete = false;
            break;
        }
        MemCopy(source.Row(y), line, rowBytes);
        // The destination starts as the input, so pixels the effect does not draw keep their
        // original colour.
        MemCopy(destination.Row(y), line, rowBytes);
    }
    if (complete) {
        RenderFrame(&source, &destination);
        // Only the part of the rectangle that lies on the picture has pixels to give.
        const int x0 = std::max(rect.x, 0), x1 = std::min(rect.x + rect.w, w);
        // A rectangle starting at -10 and 50 high on a taller picture gives rows 0 up to, but not
        // including, 40.
        const int y0 = std::max(rect.y, 0), y1 = std::min(rect.y + rect.h, h);
        for (int y = y0; y < y1 && x0 < x1; y++) {
            if (host->MustCancel()) break;
            target->WriteLine(x0, y, x1 - x0, destination.Row(y) + size_t(x0) * 4);
        }
    }
    // Two whole pictures are a lot to keep between runs of a large photo.
    source.Free();
    destination.Free();
}
