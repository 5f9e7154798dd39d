// KelImage::DrawPixel with the mode word 0x410 (store with the source's alpha, anti-aliased) on an
// ARGB32 image, without its mode decoding or format switch: the stroke and ring drawers put hundreds
// of millions of pixels.
#pragma once

#include "image/types.h"

// Pixels outside width x height are left alone.
inline void PutSourceAlpha(u8* pixels, i64 stride, u32 width, u32 height, i64 x, i64 y, u32 argb) {
    if (u64(x) >= width || u64(y) >= height) return;
    const u32 a = argb >> 24;
    if (a == 0) return;
    u32* p = reinterpret_cast<u32*>(pixels + y * stride) + x;
    const u32 put = a + 1, keep = 256 - put;
    if (keep == 0) {
        *p = argb;
        return;
    }
    const u32 old = *p;
    // keep + put = 256, so no lane carries into its neighbour.
    *p = ((((old & 0xFF00FF) * keep + (argb & 0xFF00FF) * put) >> 8) & 0xFF00FF) +
         ((((old & 0xFF00FF00) >> 8) * keep + ((argb & 0xFF00FF00) >> 8) * put) & 0xFF00FF00);
}
