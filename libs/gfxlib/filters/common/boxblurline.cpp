#include "gfxlib/filters/common/boxblurline.h"

namespace {

// A window half pixels either side of i, clipped to 0 .. n - 1: a pixel enters when it is inside
// the line and leaves once it is more than half behind, so that any k and n give the clipped mean.
void BoxBlurLine(const u32* src, u32* dst, int n, ptrdiff_t stride, int k) {
    if (n <= 0) return;
    const int half = k > 1 ? k / 2 : 0;
    u32 a = 0, r = 0, g = 0, b = 0, count = 0;
    auto add = [&](u32 p) {
        a += p >> 24;
        r += (p >> 16) & 255;
        g += (p >> 8) & 255;
        b += p & 255;
        ++count;
    };
    auto remove = [&](u32 p) {
        a -= p >> 24;
        r -= (p >> 16) & 255;
        g -= (p >> 8) & 255;
        b -= p & 255;
        --count;
    };
    for (int i = 0; i < half && i < n; i++) add(src[i * stride]);
    for (int i = 0; i < n; i++) {
        if (i + half < n) add(src[(i + half) * stride]);
        if (i - half - 1 >= 0) remove(src[(i - half - 1) * stride]);
        dst[i * stride] = (a / count) << 24 | (r / count) << 16 | (g / count) << 8 | (b / count);
    }
}

} // namespace

void BoxBlurRow(const u32* src, u32* dst, int n, int k) {
    BoxBlurLine(src, dst, n, 1, k);
}

void BoxBlurColumn(const u32* src, u32* dst, int n, ptrdiff_t stride, int k) {
    BoxBlurLine(src, dst, n, stride, k);
}
