/*
 * Copies pixels into a drawing canvas and writes a finished canvas out to the target with full
 * alpha.
 */
#include "gfxlib/filters/common/canvaswrite.h"

#include "gfxlib/accessor.h"
#include "image/kelimage.h"
#include "image/memory.h"
#include "image/pixelformats.h"

void WriteCanvasOpaque(const KelImage& canvas, const IntRect& rect, ImageAccessor* target) {
    for (int y = 0; y < rect.h; y++) {
        u32* line = reinterpret_cast<u32*>(target->GetWriteLine(rect.x, rect.y + y, rect.w));
        // A refused line ends the whole write; rows flushed before it stay written.
        if (!line) return;
        const u32* src = reinterpret_cast<const u32*>(canvas.Row(y));
        for (int x = 0; x < rect.w; x++) line[x] = src[x] | 0xFF000000u;
        target->FlushWrite();
    }
}

bool MakeCanvas(KelImage& canvas, const u32* pixels, int w, int h) {
    // The format must be set first, since CreateSameFormat takes it from the image.
    canvas.format = PF_ARGB32;
    if (!canvas.CreateSameFormat(u32(w), u32(h))) return false;
    canvas.Fill(0);
    for (int y = 0; y < h; y++) MemCopy(canvas.Row(y), pixels + size_t(y) * size_t(w), size_t(w) * 4);
    return true;
}
