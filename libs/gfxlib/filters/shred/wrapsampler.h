// The input picture of the shredder stages as rows, read with both edges wrapped: a pixel, and the
// accessor's bilinear sample (weights in 1/4096 of a pixel) computed on the rows directly, so that a
// line costs no call per pixel.
#pragma once

#include "image/types.h"

#include <cmath>

class GfxFilter;
class ImageAccessor;

// Maps c into 0 .. n - 1 by wrapping, as the accessor's wrap edge mode does.
inline int WrapCoordinate(i64 c, int n) {
    i64 p = c % n;
    if (p < 0) p += n;
    return int(p);
}

struct WrapSampler {
    const u32* const* rows = nullptr;
    int w = 0, h = 0;

    u32 Pixel(int x, int y) const {
        if (u32(x) >= u32(w)) x = WrapCoordinate(x, w);
        if (u32(y) >= u32(h)) y = WrapCoordinate(y, h);
        return rows[y][x];
    }

    // As ImageAccessor::GetPixelBilinear with both edge modes set to wrap.
    u32 Bilinear(double x, double y) const {
        constexpr double kLimit = 1 << 30;
        if (!(x > -kLimit && x < kLimit)) x = 0;
        if (!(y > -kLimit && y < kLimit)) y = 0;
        const i64 ix = i64(std::floor(x)), iy = i64(std::floor(y));
        const u32 fx = u32(i64(std::trunc(x * 4096)) - ix * 4096);
        const u32 fy = u32(i64(std::trunc(y * 4096)) - iy * 4096);
        int x0, x1, y0, y1;
        if (ix >= 0 && ix + 1 < w) {
            x0 = int(ix);
            x1 = x0 + 1;
        } else {
            x0 = WrapCoordinate(ix, w);
            x1 = WrapCoordinate(ix + 1, w);
        }
        if (iy >= 0 && iy + 1 < h) {
            y0 = int(iy);
            y1 = y0 + 1;
        } else {
            y0 = WrapCoordinate(iy, h);
            y1 = WrapCoordinate(iy + 1, h);
        }
        const u32 p00 = rows[y0][x0], p10 = rows[y0][x1], p01 = rows[y1][x0], p11 = rows[y1][x1];
        u32 out = 0;
        for (int s = 0; s < 32; s += 8) {
            const u32 top = ((p00 >> s) & 255) * (4096 - fx) + ((p10 >> s) & 255) * fx;
            const u32 bottom = ((p01 >> s) & 255) * (4096 - fx) + ((p11 >> s) & 255) * fx;
            out |= ((top * (4096 - fy) + bottom * fy) >> 24) << s;
        }
        return out;
    }
};

// Sets both of the input's edge modes to wrap and gets its whole picture as rows for consumer;
// false when the rows cannot be had.
bool OpenWrapSampler(ImageAccessor* in, GfxFilter* consumer, WrapSampler& out);
