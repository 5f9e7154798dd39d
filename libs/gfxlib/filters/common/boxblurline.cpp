#include "gfxlib/filters/common/boxblurline.h"

#include <vector>

namespace {

// x / d as a multiply: with m = ceil(2^32 / d) the error m * d - 2^32 is below d, so the quotient is
// exact while x * d * d stays below 2^32; channel sums of at most 255 * d are, for d below 4096.
struct Divider {
    u32 d = 1;
    u64 m = u64(1) << 32;

    void Set(u32 divisor) {
        d = divisor;
        m = ((u64(1) << 32) + divisor - 1) / divisor;
    }
    u32 operator()(u32 x) const { return d < 4096 ? u32((u64(x) * m) >> 32) : x / d; }
};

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
    Divider div;
    for (int i = 0; i < half && i < n; i++) add(src[i * stride]);
    for (int i = 0; i < n; i++) {
        if (i + half < n) add(src[(i + half) * stride]);
        if (i - half - 1 >= 0) remove(src[(i - half - 1) * stride]);
        if (count != div.d) div.Set(count);
        dst[i * stride] = div(a) << 24 | div(r) << 16 | div(g) << 8 | div(b);
    }
}

} // namespace

void BoxBlurRow(const u32* src, u32* dst, int n, int k) {
    BoxBlurLine(src, dst, n, 1, k);
}

void BoxBlurColumn(const u32* src, u32* dst, int n, ptrdiff_t stride, int k) {
    BoxBlurLine(src, dst, n, stride, k);
}

void BoxBlurColumns(const u32* src, u32* dst, int w, int h, int k, const std::function<bool(int)>& rowDone) {
    if (w <= 0 || h <= 0) return;
    const int half = k > 1 ? k / 2 : 0;
    const size_t n = size_t(w);
    // Two channels per sum, 16 bits each: a column sum is at most 255 * h per channel, and only
    // sums of whole pixels are ever taken away, so no lane borrows from its neighbour while the
    // window stays below 257 rows.
    const bool packed = half * 2 + 1 <= 257;
    std::vector<u32> ag(packed ? n : 0, 0), rb(packed ? n : 0, 0);
    std::vector<u32> a(packed ? 0 : n, 0), r(packed ? 0 : n, 0), g(packed ? 0 : n, 0), b(packed ? 0 : n, 0);
    auto addRow = [&](const u32* p) {
        if (packed)
            for (size_t x = 0; x < n; x++) {
                ag[x] += (p[x] >> 8) & 0xFF00FFu;
                rb[x] += p[x] & 0xFF00FFu;
            }
        else
            for (size_t x = 0; x < n; x++) {
                a[x] += p[x] >> 24;
                r[x] += (p[x] >> 16) & 255;
                g[x] += (p[x] >> 8) & 255;
                b[x] += p[x] & 255;
            }
    };
    auto removeRow = [&](const u32* p) {
        if (packed)
            for (size_t x = 0; x < n; x++) {
                ag[x] -= (p[x] >> 8) & 0xFF00FFu;
                rb[x] -= p[x] & 0xFF00FFu;
            }
        else
            for (size_t x = 0; x < n; x++) {
                a[x] -= p[x] >> 24;
                r[x] -= (p[x] >> 16) & 255;
                g[x] -= (p[x] >> 8) & 255;
                b[x] -= p[x] & 255;
            }
    };
    u32 count = 0;
    for (int y = 0; y < half && y < h; y++, count++) addRow(src + size_t(y) * n);
    for (int y = 0; y < h; y++) {
        if (y + half < h) {
            addRow(src + size_t(y + half) * n);
            count++;
        }
        if (y - half - 1 >= 0) {
            removeRow(src + size_t(y - half - 1) * n);
            count--;
        }
        u32* out = dst + size_t(y) * n;
        Divider div;
        div.Set(count);
        if (packed) {
            const u64 m = div.m;
            for (size_t x = 0; x < n; x++) {
                const u32 qa = u32((u64(ag[x] >> 16) * m) >> 32), qg = u32((u64(ag[x] & 0xFFFFu) * m) >> 32);
                const u32 qr = u32((u64(rb[x] >> 16) * m) >> 32), qb = u32((u64(rb[x] & 0xFFFFu) * m) >> 32);
                out[x] = qa << 24 | qr << 16 | qg << 8 | qb;
            }
        } else {
            for (size_t x = 0; x < n; x++)
                out[x] = div(a[x]) << 24 | div(r[x]) << 16 | div(g[x]) << 8 | div(b[x]);
        }
        if (!rowDone(y)) return;
    }
}
