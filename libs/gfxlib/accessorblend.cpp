/*
 * Reads the rectangle line by line through the accessor, which edge-maps what lies outside the
 * input, and mixes each pixel into the image.
 */
#include "gfxlib/accessorblend.h"

#include "gfxlib/blend.h"

#include <algorithm>
#include <cstring>

void BlendRectWithColour(ImageAccessor* in, KelImage* dst, u32 colour, u32 weight, const IntRect& rect,
                         GfxFilter* consumer) {
    if (!in || !dst || !dst->HasPixels() || dst->BitsPerPixel() != 32 || rect.w <= 0 || rect.h <= 0) return;
    // Above 256 the unsigned 256 - weight would wrap around.
    const u32 w = std::min<u32>(weight, 256);
    const i32 rows = i32(std::min<i64>(rect.h, dst->height));
    const u32 cols = u32(std::min<i64>(rect.w, dst->width));
    for (i32 r = 0; r < rows; ++r) {
        // A failed read ends the blend; rows already mixed stay in dst.
        const u8* line = in->GetLinePtr(rect.x, rect.y + r, rect.w, consumer);
        if (!line) return;
        u8* out = dst->Row(r);
        for (u32 i = 0; i < cols; ++i) {
            u32 p;
            std::memcpy(&p, line + 4 * i, 4);
            p = MixPixel(p, colour, w);
            std::memcpy(out + 4 * i, &p, 4);
        }
    }
}
