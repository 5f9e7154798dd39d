#include "gfxlib/filters/video/boxblur.h"

#include "image/memory.h"

#include <algorithm>
#include <vector>

namespace videofx {

namespace {

// Up to this window the quotient of a channel sum s <= 255 x count by count is exactly
// (s x ceil(2^32 / count)) >> 32: the error term stays below 1 / count while 255 x count^2 < 2^32.
constexpr u32 kMaxReciprocalCount = 4096;

// B neighbouring lines (columns of a band, or one row) blurred together: lane c of the element at
// position j is src[j * srcStep + c]. The window of output i is i - h + 1 .. i + h clipped to 0 .. n - 1.
template <int B> struct Band {
    u32 a[B] = {}, r[B] = {}, g[B] = {}, b[B] = {};

    void Add(const u32* p) {
        for (int c = 0; c < B; c++) {
            a[c] += p[c] >> 24;
            r[c] += (p[c] >> 16) & 255;
            g[c] += (p[c] >> 8) & 255;
            b[c] += p[c] & 255;
        }
    }
    void Remove(const u32* p) {
        for (int c = 0; c < B; c++) {
            a[c] -= p[c] >> 24;
            r[c] -= (p[c] >> 16) & 255;
            g[c] -= (p[c] >> 8) & 255;
            b[c] -= p[c] & 255;
        }
    }
    // Entering pixel in, leaving pixel out, in one pass.
    void Slide(const u32* in, const u32* out) {
        for (int c = 0; c < B; c++) {
            a[c] = a[c] + (in[c] >> 24) - (out[c] >> 24);
            r[c] = r[c] + ((in[c] >> 16) & 255) - ((out[c] >> 16) & 255);
            g[c] = g[c] + ((in[c] >> 8) & 255) - ((out[c] >> 8) & 255);
            b[c] = b[c] + (in[c] & 255) - (out[c] & 255);
        }
    }
    void Divide(u32* dst, u32 count) const {
        for (int c = 0; c < B; c++)
            dst[c] = (a[c] / count) << 24 | (r[c] / count) << 16 | (g[c] / count) << 8 | (b[c] / count);
    }
    void Multiply(u32* dst, u64 m) const {
        for (int c = 0; c < B; c++)
            dst[c] = u32((a[c] * m) >> 32) << 24 | u32((r[c] * m) >> 32) << 16 | u32((g[c] * m) >> 32) << 8 |
                     u32((b[c] * m) >> 32);
    }
};

template <int B> void BlurBand(const u32* src, u32* dst, int n, ptrdiff_t ss, ptrdiff_t ds, int h) {
    Band<B> s;
    const int first = std::min(h, n - 1);
    for (int j = 0; j <= first; j++) s.Add(src + j * ss);
    u32 count = u32(first) + 1;
    // Outputs whose window is clipped, or whose next window is: the count changes.
    auto edge = [&](int i) {
        s.Divide(dst + i * ds, count);
        if (i + 1 + h < n) {
            s.Add(src + (i + 1 + h) * ss);
            count++;
        }
        if (i - h + 1 >= 0) {
            s.Remove(src + (i - h + 1) * ss);
            count--;
        }
    };
    int i = 0;
    const int fastBegin = std::min(h - 1, n), fastEnd = n - 1 - h;
    for (; i < fastBegin; i++) edge(i);
    // Between the edges the window holds 2h pixels and slides by one.
    const u32 full = 2 * u32(h);
    if (full <= kMaxReciprocalCount) {
        const u64 m = (u64(1) << 32) / full + ((u64(1) << 32) % full != 0);
        for (; i < fastEnd; i++) {
            s.Multiply(dst + i * ds, m);
            s.Slide(src + (i + 1 + h) * ss, src + (i - h + 1) * ss);
        }
    } else {
        for (; i < fastEnd; i++) {
            s.Divide(dst + i * ds, full);
            s.Slide(src + (i + 1 + h) * ss, src + (i - h + 1) * ss);
        }
    }
    for (; i < n; i++) edge(i);
}

void CopyStrided(const u32* src, u32* dst, int n, ptrdiff_t ss, ptrdiff_t ds) {
    for (int i = 0; i < n; i++) dst[i * ds] = src[i * ss];
}

} // namespace

void BoxBlurLine(const u32* src, u32* dst, int n, int k) {
    BoxBlurColumn(src, dst, n, 1, 1, k);
}

void BoxBlurColumn(const u32* src, u32* dst, int n, ptrdiff_t srcStep, ptrdiff_t dstStep, int k) {
    if (n <= 0) return;
    if (k <= 1) {
        if (src != dst) CopyStrided(src, dst, n, srcStep, dstStep);
        return;
    }
    if (src == dst) {
        // The window still needs source pixels behind the one being written.
        std::vector<u32> line(static_cast<size_t>(n));
        CopyStrided(src, line.data(), n, srcStep, 1);
        BlurBand<1>(line.data(), dst, n, 1, dstStep, k >> 1);
        return;
    }
    BlurBand<1>(src, dst, n, srcStep, dstStep, k >> 1);
}

void BoxBlurColumns(const u32* src, u32* dst, int columns, int n, ptrdiff_t srcStep, ptrdiff_t dstStep,
                    int k) {
    if (n <= 0 || columns <= 0) return;
    if (k <= 1) {
        for (int y = 0; y < n; y++) MemCopy(dst + y * dstStep, src + y * srcStep, size_t(columns) * 4);
        return;
    }
    constexpr int kBand = 16;
    int x = 0;
    for (; x + kBand <= columns; x += kBand) BlurBand<kBand>(src + x, dst + x, n, srcStep, dstStep, k >> 1);
    for (; x + 4 <= columns; x += 4) BlurBand<4>(src + x, dst + x, n, srcStep, dstStep, k >> 1);
    for (; x < columns; x++) BlurBand<1>(src + x, dst + x, n, srcStep, dstStep, k >> 1);
}

} // namespace videofx
