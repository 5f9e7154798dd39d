/*
 * Turns a disc or square into horizontal runs and computes ranked output lines from them.
 * RankLine::Run sends the highest and lowest rank to ExtremeLine, which combines spans of doubling
 * length, and the ranks between to the histogram. Before the histogram, the fourth byte is tested
 * for a single value, so that it can be filled in directly. The scratch vectors belong to the
 * RankLine object and are reused from line to line.
 */
#include "gfxlib/filters/rank/rankshape.h"

#include "gfxlib/filters/rank/rankhistogram.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

RankShape BuildRankShape(int kind, double radius) {
    RankShape s;
    const int r = radius > 0 ? int(radius) : 0;
    s.width = s.height = 2 * r + 1;
    s.originX = s.originY = -r;
    s.flags.assign(size_t(s.width) * size_t(s.height), 0);
    for (int dy = -r; dy <= r; dy++)
        for (int dx = -r; dx <= r; dx++) {
            // With radius 2.5, r is 2: offset (2, 1) lies at 2.24 and is in, (2, 2) at 2.83 is
            // out, so the disc has 21 of 25 pixels.
            const bool in = kind != kRankDisc || std::sqrt(double(dx * dx + dy * dy)) <= radius;
            s.flags[size_t(dy + r) * size_t(s.width) + size_t(dx + r)] = in ? 1 : 0;
        }
    for (int row = 0; row < s.height; row++) {
        const u8* f = &s.flags[size_t(row) * size_t(s.width)];
        for (int c = 0; c < s.width; c++) {
            if (!f[c]) continue;
            s.count++;
            // A run opens at column 0 or after a clear flag; later set flags only move its last
            // column.
            if (c == 0 || !f[c - 1]) s.runs.push_back({row, c, c});
            s.runs.back().last = c;
        }
    }
    return s;
}

namespace {

// dst = the bytewise maximum (or minimum) of a and b, n bytes.
template <bool kLargest> void Extreme(const u8* a, const u8* b, u8* dst, size_t n) {
    size_t j = 0;
#if defined(__SSE2__)
    // Both loads come before the store, so dst may be a itself, as when ExtremeLine folds a run
    // into out.
    for (; j + 16 <= n; j += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j),
                         kLargest ? _mm_max_epu8(x, y) : _mm_min_epu8(x, y));
    }
#endif
    for (; j < n; j++) dst[j] = kLargest ? (a[j] > b[j] ? a[j] : b[j]) : (a[j] < b[j] ? a[j] : b[j]);
}

template <bool kLargest>
void ExtremeLine(const RankShape& shape, const u8* const* lines, int w, u8* out, std::vector<u8>& scratch) {
    // The first doubling writes the most, w + n - 2 pixels with n at most the shape's width, so
    // each half is large enough.
    const size_t len = size_t(w + shape.width) * 4;
    if (scratch.size() < 2 * len) scratch.resize(2 * len);
    u8* a = scratch.data();
    u8* b = a + len;
    // The neutral value for the comparison, so the first run simply replaces it.
    std::memset(out, kLargest ? 0 : 255, size_t(w) * 4);
    for (const RankShape::Run& run : shape.runs) {
        const int n = run.last - run.first + 1;
        // Extremes over spans of p pixels by doubling p, then two overlapping spans cover n.
        const u8* cur = lines[run.row] + size_t(run.first) * 4;
        int p = 1;
        u8* next = a;
        // Here cur[i] is the extreme of p pixels from i on. For n = 5, p goes 1, 2, 4, and the
        // step after the loop joins the spans at i and i + 1.
        while (2 * p <= n) {
            const size_t pixels = size_t(w + n - 2 * p);
            Extreme<kLargest>(cur, cur + size_t(p) * 4, next, pixels * 4);
            cur = next;
            // The halves alternate, so next is never the buffer that cur still reads.
            next = next == a ? b : a;
            p *= 2;
        }
        Extreme<kLargest>(cur, cur + size_t(n - p) * 4, next, size_t(w) * 4);
        Extreme<kLargest>(out, next, out, size_t(w) * 4);
    }
}

} // namespace

void RankLine::Run(const RankShape& shape, int rank, const u8* const* lines, int w, u8* out) {
    // An empty shape has no runs, and ByteIsConstant reads runs[0] without a test.
    if (w <= 0 || shape.count <= 0) return;
    if (rank >= shape.count - 1)
        ByExtreme(shape, true, lines, w, out);
    else if (rank <= 0)
        ByExtreme(shape, false, lines, w, out);
    else
        ByHistogram(shape, rank, lines, w, out);
}

void RankLine::ByExtreme(const RankShape& shape, bool largest, const u8* const* lines, int w, u8* out) {
    if (largest)
        ExtremeLine<true>(shape, lines, w, out, scratch_);
    else
        ExtremeLine<false>(shape, lines, w, out, scratch_);
}

namespace {

// True when byte `ch` of every pixel under the shape, for all w outputs, holds one value (opaque
// alpha, a grey picture's equal bytes): its rank is that value and needs no histogram.
bool ByteIsConstant(const RankShape& shape, const u8* const* lines, int w, int ch, u8* value) {
    const u8 c = lines[shape.runs[0].row][size_t(shape.runs[0].first) * 4 + size_t(ch)];
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(int(0xFFu << (8 * ch)));
    const __m128i want = _mm_set1_epi32(int(u32(c) << (8 * ch)));
#endif
    for (const RankShape::Run& run : shape.runs) {
        const u8* p = lines[run.row] + size_t(run.first) * 4;
        // Over w outputs the run sweeps columns first to last + w - 1, so one pass over that
        // stretch covers them all.
        const u8* end = lines[run.row] + size_t(run.last + w) * 4;
#if defined(__SSE2__)
        for (; end - p >= 16; p += 16) {
            const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), mask);
            // Masking leaves only byte ch in each pixel, so 0xFFFF means all four pixels match.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, want)) != 0xFFFF) return false;
        }
#endif
        for (; p < end; p += 4)
            if (p[ch] != c) return false;
    }
    *value = c;
    return true;
}

} // namespace

void RankLine::ByHistogram(const RankShape& shape, int rank, const u8* const* lines, int w, u8* out) {
    u8 top = 0;
    if (ByteIsConstant(shape, lines, w, 3, &top)) {
        HistogramRankLine(shape, rank, lines, w, out, 3, runs_);
        // The histogram wrote only the first three bytes of each pixel.
        for (int i = 0; i < w; i++) out[size_t(i) * 4 + 3] = top;
    } else {
        HistogramRankLine(shape, rank, lines, w, out, 4, runs_);
    }
}
