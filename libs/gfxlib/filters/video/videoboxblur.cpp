#include "gfxlib/filters/video/videoboxblur.h"

#include <vector>

namespace {

void BlurStrided(const u32* src, ptrdiff_t srcStep, u32* dst, ptrdiff_t dstStep, int n, int k) {
    if (n <= 0) return;
    if (k <= 1) {
        if (src != dst)
            for (int i = 0; i < n; i++) dst[i * dstStep] = src[i * srcStep];
        return;
    }
    std::vector<u32> copy;
    if (src == dst) {
        // Written pixels are still needed as leaving ones, h outputs later.
        copy.resize(size_t(n));
        for (int i = 0; i < n; i++) copy[size_t(i)] = src[i * srcStep];
        src = copy.data();
        srcStep = 1;
    }
    const i64 h = k >> 1;
    u64 a = 0, r = 0, g = 0, b = 0;
    auto add = [&](u32 p, int sign) {
        if (sign > 0) {
            a += p >> 24, r += (p >> 16) & 255, g += (p >> 8) & 255, b += p & 255;
        } else {
            a -= p >> 24, r -= (p >> 16) & 255, g -= (p >> 8) & 255, b -= p & 255;
        }
    };
    // Window of output 0: pixels 0 .. h.
    for (i64 i = 0; i <= h && i < n; i++) add(src[i * srcStep], 1);
    for (i64 i = 0; i < n; i++) {
        if (i > 0) {
            if (i + h < n) add(src[(i + h) * srcStep], 1);
            if (i - h >= 0) add(src[(i - h) * srcStep], -1);
        }
        const i64 first = i - h + 1 > 0 ? i - h + 1 : 0;
        const i64 last = i + h < n - 1 ? i + h : n - 1;
        const u64 count = u64(last - first + 1);
        dst[i * dstStep] = u32(a / count) << 24 | u32(r / count) << 16 | u32(g / count) << 8 | u32(b / count);
    }
}

} // namespace

void BoxBlurLine(const u32* src, u32* dst, int n, int k) {
    BlurStrided(src, 1, dst, 1, n, k);
}

void BoxBlurColumn(const u32* src, u32* dst, int n, ptrdiff_t srcStep, ptrdiff_t dstStep, int k) {
    BlurStrided(src, srcStep, dst, dstStep, n, k);
}
