#include "gfxlib/filters/video/addtinted.h"

namespace videofx {

void AddTinted(const u32* src, const u32* blurred, u32* dst, int n, u32 gain, u32 colour) {
    const u32 fr = (((colour >> 16) & 255) + 1) * gain;
    const u32 fg = (((colour >> 8) & 255) + 1) * gain;
    const u32 fb = ((colour & 255) + 1) * gain;
    for (int i = 0; i < n; i++) {
        const u32 s = src[i], b = blurred[i];
        u32 r = ((s >> 16) & 255) + ((((b >> 16) & 255) * fr) >> 16);
        u32 g = ((s >> 8) & 255) + ((((b >> 8) & 255) * fg) >> 16);
        u32 bl = (s & 255) + (((b & 255) * fb) >> 16);
        r = r > 255 ? 255 : r;
        g = g > 255 ? 255 : g;
        bl = bl > 255 ? 255 : bl;
        dst[i] = r << 16 | g << 8 | bl;
    }
}

} // namespace videofx
