#include "gfxlib/filters/sharpen/convolvesquare.h"

#include "gfxlib/filters/blur/convolvelines.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The sum of one byte as the kernel is written: rows in order, columns in order.
double DirectSum(const SquareConvolution& c, const u8* const* lines, int i, int ch) {
    double s = c.bias;
    for (int r = 0; r < c.kh; r++) {
        const double* k = c.kernel + size_t(r) * size_t(c.kw);
        const u8* p = lines[r] + size_t(i) * 4 + size_t(ch);
        for (int q = 0; q < c.kw; q++) s += k[q] * p[size_t(q) * 4];
    }
    return s;
}

// dst = the bytewise minimum and maximum of a and b (n bytes each).
void MinMax(const u8* aLo, const u8* aHi, const u8* b, const u8* bHi, u8* lo, u8* hi, size_t n) {
    size_t j = 0;
#if defined(__SSE2__)
    for (; j + 16 <= n; j += 16) {
        auto load = [j](const u8* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j)); };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lo + j), _mm_min_epu8(load(aLo), load(b)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hi + j), _mm_max_epu8(load(aHi), load(bHi)));
    }
#endif
    for (; j < n; j++) {
        lo[j] = aLo[j] < b[j] ? aLo[j] : b[j];
        hi[j] = aHi[j] > bHi[j] ? aHi[j] : bHi[j];
    }
}

int FloorSingle(double t) {
    return int(std::floor(float(t)));
}

// The separable sum differs from the direct one by far less than this; a value this close to an
// integer may round either way, so it is summed directly.
constexpr double kDoubt = 1e-3;

} // namespace

void SquareConvolver::ClipRange(const u8* const* lines, int r0, int r1, int q0, int q1, int width, int w) {
    // Down the clip rows over the window's width, then across the clip columns.
    const size_t n = size_t(width) * 4, out = size_t(w) * 4;
    if (colLo_.size() < n) colLo_.resize(n), colHi_.resize(n);
    if (lows_.size() < out) lows_.resize(out), highs_.resize(out);
    MinMax(lines[r0], lines[r0], lines[r0], lines[r0], colLo_.data(), colHi_.data(), n);
    for (int r = r0 + 1; r <= r1; r++)
        MinMax(colLo_.data(), colHi_.data(), lines[r], lines[r], colLo_.data(), colHi_.data(), n);
    const u8* lo0 = colLo_.data() + size_t(q0) * 4;
    const u8* hi0 = colHi_.data() + size_t(q0) * 4;
    MinMax(lo0, hi0, lo0, hi0, lows_.data(), highs_.data(), out);
    for (int q = q0 + 1; q <= q1; q++)
        MinMax(lows_.data(), highs_.data(), colLo_.data() + size_t(q) * 4, colHi_.data() + size_t(q) * 4,
               lows_.data(), highs_.data(), out);
}

void SquareConvolver::Run(const SquareConvolution& c, const u8* const* lines, int w, u8* out) {
    if (w <= 0 || c.kw <= 0 || c.kh <= 0) return;
    const int hx = c.kw >> 1, hy = c.kh >> 1;
    const bool clip = c.clipRadius > 0 && c.clipWeight > 0;
    const int r0 = hy - c.clipRadius < 0 ? 0 : hy - c.clipRadius;
    const int r1 = hy + c.clipRadius >= c.kh ? c.kh - 1 : hy + c.clipRadius;
    const int q0 = hx - c.clipRadius < 0 ? 0 : hx - c.clipRadius;
    const int q1 = hx + c.clipRadius >= c.kw ? c.kw - 1 : hx + c.clipRadius;
    const bool separable = c.line && c.kw == c.kh;
    if (separable) {
        // Column sums over the window's full width, then the line along them.
        const int n = c.kw, cols = (w + n - 1) * 4;
        if (columns_.size() < size_t(cols)) columns_.resize(size_t(cols));
        if (sums_.size() < size_t(w) * 4) sums_.resize(size_t(w) * 4);
        SumColumns(lines, n, cols, c.line, columns_.data());
        SumAlongLine(columns_.data(), w, c.line, n, sums_.data());
    }
    if (clip) ClipRange(lines, r0, r1, q0, q1, w + c.kw - 1, w);
    for (int i = 0; i < w; i++)
        for (int ch = 0; ch < 4; ch++) {
            double t;
            if (separable) {
                const double centre = lines[hy][size_t(i + hx) * 4 + size_t(ch)];
                t = (c.bias + c.centre * centre + c.lineScale * sums_[size_t(i) * 4 + size_t(ch)]) *
                    kConvolutionGain;
                if (std::fabs(t - std::nearbyint(t)) < kDoubt)
                    t = DirectSum(c, lines, i, ch) * kConvolutionGain;
            } else {
                t = DirectSum(c, lines, i, ch) * kConvolutionGain;
            }
            if (c.absolute) t = std::fabs(t);
            int v = FloorSingle(t);
            if (clip) {
                const int lo = lows_[size_t(i) * 4 + size_t(ch)], hi = highs_[size_t(i) * 4 + size_t(ch)];
                const int clamped = v < lo ? lo : v > hi ? hi : v;
                v = (clamped * c.clipWeight + (1024 - c.clipWeight) * v) >> 10;
            }
            out[size_t(i) * 4 + size_t(ch)] = u8(v < 0 ? 0 : v > 255 ? 255 : v);
        }
}
