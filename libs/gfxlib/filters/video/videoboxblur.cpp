#include "gfxlib/filters/video/videoboxblur.h"

#include <vector>

namespace {

// floor(s / c) for the channel sums of a window of c pixels (s <= 255 c) as one multiply: with
// mul = ceil(2^40 / c) the error stays below 1 / c as long as 255 c^2 < 2^40.
struct WindowDivider {
    static constexpr u64 kMaxFastCount = 65000;
    u64 count = 0, mul = 0;

    void SetCount(u64 c) {
        if (c == count) return;
        count = c;
        mul = c <= kMaxFastCount ? ((u64(1) << 40) + c - 1) / c : 0;
    }
    u32 operator()(u64 s) const { return u32(mul ? (s * mul) >> 40 : s / count); }
};

// Sums of `lanes` adjacent columns (lanes = 1 for a line) moving down n pixels: output i averages
// source pixels i - h + 1 .. i + h inside 0 .. n - 1. src and dst must not overlap.
template <int Lanes>
void BlurLanes(const u32* src, ptrdiff_t srcStep, u32* dst, ptrdiff_t dstStep, int lanes, int n, int k) {
    const i64 h = k >> 1;
    u64 a[Lanes] = {}, r[Lanes] = {}, g[Lanes] = {}, b[Lanes] = {};
    auto add = [&](const u32* p) {
        for (int l = 0; l < lanes; l++) {
            a[l] += p[l] >> 24, r[l] += (p[l] >> 16) & 255, g[l] += (p[l] >> 8) & 255, b[l] += p[l] & 255;
        }
    };
    auto remove = [&](const u32* p) {
        for (int l = 0; l < lanes; l++) {
            a[l] -= p[l] >> 24, r[l] -= (p[l] >> 16) & 255, g[l] -= (p[l] >> 8) & 255, b[l] -= p[l] & 255;
        }
    };
    WindowDivider div;
    for (i64 i = 0; i <= h && i < n; i++) add(src + i * srcStep);
    for (i64 i = 0; i < n; i++) {
        if (i > 0) {
            if (i + h < n) add(src + (i + h) * srcStep);
            if (i - h >= 0) remove(src + (i - h) * srcStep);
        }
        const i64 first = i - h + 1 > 0 ? i - h + 1 : 0;
        const i64 last = i + h < n - 1 ? i + h : n - 1;
        div.SetCount(u64(last - first + 1));
        u32* out = dst + i * dstStep;
        for (int l = 0; l < lanes; l++)
            out[l] = div(a[l]) << 24 | div(r[l]) << 16 | div(g[l]) << 8 | div(b[l]);
    }
}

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
    BlurLanes<1>(src, srcStep, dst, dstStep, 1, n, k);
}

} // namespace

void BoxBlurLine(const u32* src, u32* dst, int n, int k) {
    BlurStrided(src, 1, dst, 1, n, k);
}

void BoxBlurColumn(const u32* src, u32* dst, int n, ptrdiff_t srcStep, ptrdiff_t dstStep, int k) {
    BlurStrided(src, srcStep, dst, dstStep, n, k);
}

void BoxBlurColumnsInPlace(u32* column0, ptrdiff_t step, int columns, int n, int k,
                           std::vector<u32>& scratch) {
    if (n <= 0 || columns <= 0 || k <= 1) return;
    if (columns > kBoxBlurMaxColumns) columns = kBoxBlurMaxColumns;
    // The block is copied out first: its pixels are still needed as leaving ones after being written.
    scratch.resize(size_t(n) * size_t(columns));
    for (int i = 0; i < n; i++)
        for (int c = 0; c < columns; c++)
            scratch[size_t(i) * size_t(columns) + size_t(c)] = column0[i * step + c];
    BlurLanes<kBoxBlurMaxColumns>(scratch.data(), columns, column0, step, columns, n, k);
}
