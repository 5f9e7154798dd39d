/*
 * Walks a source row in 16.16 fixed point, mixing four neighbouring pixels per output pixel, with
 * RowsAt choosing the row pair and its weight and ScaleLine turning real positions into steps.
 */
#include "gfxlib/filters/frame/scaleline.h"

#include "gfxlib/blend.h"

#include <algorithm>
#include <cmath>

namespace {

template <bool kBlend>
void ScaleRun(const ScaleRows& rows, u32* dst, int n, u32 start, u32 pos, u32 step, u32 ty) {
    const u32 last = u32(rows.width - 1);
    const u32* a = rows.a;
    const u32* b = rows.b;
    for (int i = 0; i < n; i++, pos += step) {
        // Clamped so that rounding at the far end can never step past the row.
        const u32 c = std::min(start + (pos >> 16), last);
        const u32 c1 = c < last ? c + 1 : c;
        const u32 left = MixPixel(a[c], b[c], ty);
        const u32 right = MixPixel(a[c1], b[c1], ty);
        const u32 s = MixPixel(left, right, (pos >> 8) & 255u);
        if constexpr (kBlend) {
            u32 w = s >> 24;
            // Raises alpha 255 to a weight of 256, a full replacement, while a weight of 0 leaves
            // dst untouched.
            if (w >= 128) w++;
            if (w) dst[i] = MixPixel(dst[i], s, w);
        } else {
            dst[i] = s;
        }
    }
}

} // namespace

void ScaleLine(const ScaleRows& rows, u32* dst, int n, bool blend, double fx, u32 ty, double span) {
    if (n <= 0 || rows.width <= 0 || !rows.a || !rows.b) return;
    const i64 x16 = i64(std::trunc(fx * 65536.0));
    const u32 start = u32(std::clamp<i64>(x16 >> 16, 0, rows.width - 1));
    const u32 pos = u32(x16 & 0xFFFF);
    // Source columns per output pixel: span 90 over 80 pixels is 1.125, a step of 73728.
    const u32 step = u32(std::clamp(std::trunc(span * 65536.0 / n), 0.0, 2147483647.0));
    if (blend)
        ScaleRun<true>(rows, dst, n, start, pos, step, ty);
    else
        ScaleRun<false>(rows, dst, n, start, pos, step, ty);
}

ScaleRows RowsAt(const u32* top, i64 stridePixels, int width, int height, double fy, u32* ty) {
    // The height must be at least 1, or the clamp's bounds cross. A fy of 1.5 gives 384: row 1
    // with weight 128.
    const i64 y256 = std::clamp<i64>(i64(std::trunc(fy * 256.0)), 0, i64(height) * 256 - 1);
    const i64 row = y256 >> 8;
    *ty = u32(y256 & 255);
    ScaleRows rows;
    rows.width = width;
    rows.a = top + row * stridePixels;
    rows.b = row + 1 < height ? rows.a + stridePixels : rows.a;
    return rows;
}
