// Stretch blits: a plain blit, kernel resampling when enlarging, block means for the power-of-two
// reductions of the preview, and area averaging for everything else.
#include "image/kelimage.h"
#include "image/memory.h"
#include "image/scaling_internal.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

u32 ToU32Clamped(double v) {
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0) return 0xFFFFFFFFu;
    return u32(v);
}

u32 ToU32Clamped(i64 v) {
    return v < 0 ? 0 : (v > i64(0xFFFFFFFFu) ? 0xFFFFFFFFu : u32(v));
}

bool IsUsableRect(const FloatRect& r) {
    for (float f : {r.x, r.y, r.w, r.h}) {
        if (!std::isfinite(f) || std::fabs(double(f)) > scaling::kMaxCoordinate) return false;
    }
    return true;
}

// Adds the pixels of one source row under [x, x + w) (1/1024 pixel), each channel times the
// pixel's coverage, and returns the total coverage.
u64 AccumulateSpan(const KelImage& img, u32 row, u32 x, u32 w, u64 sums[4]) {
    const u32 y = row < img.height ? row : img.height - 1;
    u64 col = x >> 10;
    u64 total = 0;
    auto add = [&](u32 weight) {
        // Float rounding of the span end can reach one column past the image.
        const u32 c = col < img.width ? u32(col) : img.width - 1;
        const u32 p = img.GetPixelARGB(i32(c), i32(y));
        sums[0] += u64(p >> 24) * weight;
        sums[1] += u64((p >> 16) & 255) * weight;
        sums[2] += u64((p >> 8) & 255) * weight;
        sums[3] += u64(p & 255) * weight;
        total += weight;
        col++;
    };
    u32 first = 1024 - (x & 1023);
    if (first > w) first = w;
    add(first);
    u32 rest = w - first;
    while (rest >= 1024) {
        add(1024);
        rest -= 1024;
    }
    if (rest) add(rest);
    return total;
}

// The destination range [lo, hi) of indices i with origin + i inside 0 .. size - 1.
void ClipRange(i32 origin, u32 count, u32 size, u32& lo, u32& hi) {
    const i64 a = origin < 0 ? -i64(origin) : 0;
    i64 b = i64(size) - origin;
    if (b > i64(count)) b = count;
    lo = u32(a);
    hi = b > a ? u32(b) : u32(a);
}

// Block means ------------------------------------------------------------------------------------

template <bool Blend> inline void StoreMean(u32& d, u32 m) {
    if constexpr (Blend) {
        const u32 a = m >> 24;
        if (a) d = scaling::LayOver(d, m, a + 1);
    } else {
        d = m;
    }
}

template <bool Blend>
void HalveRows(const KelImage& src, i32 sx, i32 sy, KelImage& dst, i32 dx, i32 dy, u32 i0, u32 i1, u32 j0,
               u32 j1) {
    for (u32 j = j0; j < j1; j++) {
        const u32* r0 = reinterpret_cast<const u32*>(src.Row(sy + i32(2 * j))) + sx;
        const u32* r1 = reinterpret_cast<const u32*>(src.Row(sy + i32(2 * j + 1))) + sx;
        u32* d = reinterpret_cast<u32*>(dst.Row(dy + i32(j))) + dx;
        for (u32 i = i0; i < i1; i++) {
            const u32 p0 = r0[2 * i], p1 = r0[2 * i + 1], p2 = r1[2 * i], p3 = r1[2 * i + 1];
            const u32 rb =
                (((p0 & 0xFF00FF) + (p1 & 0xFF00FF) + (p2 & 0xFF00FF) + (p3 & 0xFF00FF)) >> 2) & 0xFF00FF;
            const u32 ag = (((p0 >> 2) & 0x3FC03FC0) + ((p1 >> 2) & 0x3FC03FC0) + ((p2 >> 2) & 0x3FC03FC0) +
                            ((p3 >> 2) & 0x3FC03FC0)) &
                           0xFF00FF00;
            StoreMean<Blend>(d[i], rb + ag);
        }
    }
}

template <bool Blend>
void BlockMeanRows(const KelImage& src, i32 sx, i32 sy, u32 kx, u32 ky, KelImage& dst, i32 dx, i32 dy, u32 i0,
                   u32 i1, u32 j0, u32 j1) {
    const u32 s = kx + ky;
    const u32 bw = 1u << kx, bh = 1u << ky;
    const u32* rows[8];
    for (u32 j = j0; j < j1; j++) {
        for (u32 r = 0; r < bh; r++)
            rows[r] = reinterpret_cast<const u32*>(src.Row(sy + i32((j << ky) + r))) + sx;
        u32* d = reinterpret_cast<u32*>(dst.Row(dy + i32(j))) + dx;
        for (u32 i = i0; i < i1; i++) {
            const u32 x0 = i << kx;
            u32 rb = 0, ag = 0;
            for (u32 r = 0; r < bh; r++) {
                const u32* p = rows[r] + x0;
                for (u32 c = 0; c < bw; c++) {
                    rb += p[c] & 0xFF00FF;
                    ag += (p[c] & 0xFF00FF00) >> s;
                }
            }
            StoreMean<Blend>(d[i], ((rb >> s) & 0xFF00FF) + (ag & 0xFF00FF00));
        }
    }
}

// Exact power-of-two reduction factor 2^k of `size` onto `count`, or -1.
int PowerOfTwoFactor(double size, u32 count) {
    for (int k = 0; k < 4; k++) {
        if (std::fabs(double(count) - size / double(1 << k)) < 1e-7) return k;
    }
    return -1;
}

// The block-mean paths; false when the call is not one of them.
bool TryBlockMean(const KelImage& src, i64 sx, i64 sy, double rw, double rh, KelImage& dst, i32 dx, i32 dy,
                  u32 dw, u32 dh, DrawMode mode) {
    // Weighted or other operations go through DrawPixel in the area path, which honours them.
    if ((mode & DM_OP_MASK) != 0 || DrawModeWeight(mode) != 0) return false;
    const KelPixelFormat& sf = PixelFormatInfo(src.format);
    if (sf.bitsPerPixel != 32 || sf.bitsPerChannel != 8 || !SameFormatIgnoringAlpha(src.format, dst.format))
        return false;
    const bool halving = std::fabs(double(dw) - rw / 2) < 1e-7 && std::fabs(double(dh) - rh / 2) < 1e-7;
    const int kx = halving ? 1 : PowerOfTwoFactor(rw, dw);
    const int ky = halving ? 1 : PowerOfTwoFactor(rh, dh);
    if (kx < 0 || ky < 0) return false;
    // The blocks must lie inside the source; a rectangle reaching outside is area averaged, which clamps.
    if (sx < 0 || sy < 0 || sx + (i64(dw) << kx) > i64(src.width) || sy + (i64(dh) << ky) > i64(src.height))
        return false;
    u32 i0, i1, j0, j1;
    ClipRange(dx, dw, dst.width, i0, i1);
    ClipRange(dy, dh, dst.height, j0, j1);
    if (i0 >= i1 || j0 >= j1) return true;
    const bool blend = (mode & DM_SRC_ALPHA) != 0;
    if (halving) {
        if (blend) {
            HalveRows<true>(src, i32(sx), i32(sy), dst, dx, dy, i0, i1, j0, j1);
        } else {
            HalveRows<false>(src, i32(sx), i32(sy), dst, dx, dy, i0, i1, j0, j1);
        }
    } else if (blend) {
        BlockMeanRows<true>(src, i32(sx), i32(sy), u32(kx), u32(ky), dst, dx, dy, i0, i1, j0, j1);
    } else {
        BlockMeanRows<false>(src, i32(sx), i32(sy), u32(kx), u32(ky), dst, dx, dy, i0, i1, j0, j1);
    }
    return true;
}

// Area averaging on rows ---------------------------------------------------------------------------

// One source pixel (column or row index) and its coverage in 1/1024 pixel.
struct Cell {
    u32 index;
    u16 weight; // at most 1024
    u16 last;   // 1 on the final cell of a destination index
};

// The cells under every destination column (or row) of [lo, hi), flattened: the cells of
// destination index lo + k are cells[start[k] .. start[k + 1]). An empty extent gets one cell of
// weight 0, so that every index ends on a cell, and indices never decrease along the table.
class CellTable {
public:
    bool Build(double step, i64 origin, u32 lo, u32 hi, u32 size) {
        const u32 n = hi - lo;
        if (!start_.Reset(size_t(n) + 1) || !extent_.Reset(n)) return false;
        size_t total = 0;
        for (u32 k = 0; k < n; k++) {
            u32 a, w;
            scaling::AreaCell(step, origin, lo + k, a, w);
            extent_.get()[k] = w;
            if (w > maxExtent_) maxExtent_ = w;
            start_.get()[k] = total;
            const u32 first = 1024 - (a & 1023);
            const u32 rest = w > first ? w - first : 0;
            total += 1 + rest / 1024 + (rest % 1024 ? 1 : 0);
        }
        start_.get()[n] = total;
        // A source rectangle far beyond the image would repeat its clamped edge pixel without end.
        if (total > 4 * (size_t(size) + n) + 4096) return false;
        if (!cells_.Reset(total)) return false;
        Cell* c = cells_.get();
        for (u32 k = 0; k < n; k++) {
            u32 a, w;
            scaling::AreaCell(step, origin, lo + k, a, w);
            u64 index = a >> 10;
            if (!w) {
                *c++ = Cell{index < size ? u32(index) : size - 1, 0, 1};
                continue;
            }
            u32 left = w, part = 1024 - (a & 1023), whole = 0;
            while (left) {
                const u32 take = part < left ? part : left;
                left -= take;
                whole += take == 1024;
                *c++ = Cell{index < size ? u32(index) : size - 1, u16(take), u16(left == 0)};
                index++;
                part = 1024;
            }
            if (whole > maxWhole_) maxWhole_ = whole;
        }
        return true;
    }

    const Cell* Begin(u32 k) const { return cells_.get() + start_.get()[k]; }
    const Cell* End(u32 k) const { return cells_.get() + start_.get()[k + 1]; }
    u32 Extent(u32 k) const { return extent_.get()[k]; }
    u32 MaxExtent() const { return maxExtent_; }
    // Most cells of full weight under one destination index.
    u32 MaxWhole() const { return maxWhole_; }

private:
    scaling::Scratch<size_t> start_;
    scaling::Scratch<u32> extent_;
    scaling::Scratch<Cell> cells_;
    u32 maxExtent_ = 0;
    u32 maxWhole_ = 0;
};

// Coverage-weighted sums of one source row under every destination column.
struct WideSums {
    u64 a, r, g, b;
};

void SumRow(const u32* row, const CellTable& cols, u32 n, u32 forceAlpha, WideSums* hs) {
    for (u32 k = 0; k < n; k++, hs++) {
        u64 a = 0, r = 0, g = 0, b = 0;
        for (const Cell* c = cols.Begin(k); c != cols.End(k); ++c) {
            const u32 p = row[c->index] | forceAlpha;
            a += u64(p >> 24) * c->weight;
            r += u64((p >> 16) & 255) * c->weight;
            g += u64((p >> 8) & 255) * c->weight;
            b += u64(p & 255) * c->weight;
        }
        *hs = WideSums{a, r, g, b};
    }
}

// The same with two channels per multiply: alpha with green and red with blue in the halves of a
// u64, all cells of the row in one branch-free loop (a column's sums are final at its last cell).
// `pixel(i)` gives source pixel i as two words of 16-bit lanes, alpha|green and red|blue.
struct PackedSums {
    u64 ag, rb;
};

inline u64 Spread16(u32 v) {
    return (u64(v & 0xFFFF0000) << 16) | (v & 0xFFFF);
}

template <class Pixel> void SumCellsPacked(const CellTable& cols, u32 n, Pixel pixel, PackedSums* hs) {
    u64 ag = 0, rb = 0;
    const Cell* const end = cols.End(n - 1);
    for (const Cell* c = cols.Begin(0); c != end; ++c) {
        u32 vag, vrb;
        pixel(c->index, vag, vrb);
        ag += Spread16(vag) * c->weight;
        rb += Spread16(vrb) * c->weight;
        hs->ag = ag;
        hs->rb = rb;
        const u64 keep = u64(c->last) - 1;
        ag &= keep;
        rb &= keep;
        hs += c->last;
    }
}

inline u64 SumA(const PackedSums& h) {
    return h.ag >> 32;
}
inline u64 SumR(const PackedSums& h) {
    return h.rb >> 32;
}
inline u64 SumG(const PackedSums& h) {
    return u32(h.ag);
}
inline u64 SumB(const PackedSums& h) {
    return u32(h.rb);
}
inline u64 SumA(const WideSums& h) {
    return h.a;
}
inline u64 SumR(const WideSums& h) {
    return h.r;
}
inline u64 SumG(const WideSums& h) {
    return h.g;
}
inline u64 SumB(const WideSums& h) {
    return h.b;
}

// Adds one source row's sums, weighted by the row's coverage wy, into the per-column totals
// (four channels and the coverage), truncating each row's share as SampleArea does.
template <class Sum> void AddRow(u64* acc, const Sum* hs, const CellTable& cols, u32 n, u64 wy) {
    for (u32 k = 0; k < n; k++, hs++, acc += 5) {
        acc[0] += (SumA(*hs) * wy) >> 10;
        acc[1] += (SumR(*hs) * wy) >> 10;
        acc[2] += (SumG(*hs) * wy) >> 10;
        acc[3] += (SumB(*hs) * wy) >> 10;
        acc[4] += (u64(cols.Extent(k)) * wy) >> 10;
    }
}

// Adds the sums of `rows` whole rows taken together: at full coverage nothing is truncated.
template <class Sum> void AddWholeRows(u64* acc, const Sum* hs, const CellTable& cols, u32 n, u64 rows) {
    for (u32 k = 0; k < n; k++, hs++, acc += 5) {
        acc[0] += SumA(*hs);
        acc[1] += SumR(*hs);
        acc[2] += SumG(*hs);
        acc[3] += SumB(*hs);
        acc[4] += u64(cols.Extent(k)) * rows;
    }
}

void MeanRow(const u64* acc, u32 n, u32* out) {
    for (u32 k = 0; k < n; k++, acc += 5) {
        // An empty column has no sums and no coverage: 0, as SampleArea answers.
        const u64 t = acc[4] ? acc[4] : 1;
        const double inv = 1.0 / double(i64(t));
        out[k] = scaling::FloorMean255(acc[0], t, inv) << 24 | scaling::FloorMean255(acc[1], t, inv) << 16 |
                 scaling::FloorMean255(acc[2], t, inv) << 8 | scaling::FloorMean255(acc[3], t, inv);
    }
}

struct AreaTarget {
    KelImage& dst;
    i32 dx, dy;
    DrawMode mode;
    u32 i0, i1, j0, j1;
};

// Row by row with 64-bit sums: any extent.
bool AreaAverageWide(const KelImage& src, const CellTable& cols, const CellTable& rows, const AreaTarget& t) {
    const u32 n = t.i1 - t.i0;
    scaling::Scratch<WideSums> across(n);
    scaling::Scratch<u64> acc(size_t(n) * 5);
    scaling::Scratch<u32> colours(n);
    if (!across || !acc || !colours) return false;
    const u32 forceAlpha = src.format == PF_RGB32 ? 0xFF000000u : 0;
    const scaling::ColourRowWriter writer(t.dst, t.mode);
    u64 cachedRow = ~u64(0);
    for (u32 j = t.j0; j < t.j1; j++) {
        const u32 rk = j - t.j0;
        MemSet(acc.get(), 0, size_t(n) * 5 * sizeof(u64));
        if (rows.Extent(rk)) {
            for (const Cell* rc = rows.Begin(rk); rc != rows.End(rk); ++rc) {
                // Neighbouring destination rows share their edge source row: keep its sums.
                if (rc->index != cachedRow) {
                    SumRow(reinterpret_cast<const u32*>(src.Row(i32(rc->index))), cols, n, forceAlpha,
                           across.get());
                    cachedRow = rc->index;
                }
                AddRow(acc.get(), across.get(), cols, n, rc->weight);
            }
        }
        MeanRow(acc.get(), n, colours.get());
        writer.Write(t.dx + i32(t.i0), t.dy + i32(j), colours.get(), n);
    }
    return true;
}

// Adds n pixels to the per-column sums of whole rows, two pixels per 64-bit word: the 16-bit lanes
// hold up to 257 rows without carrying into their neighbours.
void AddWholeRow(const u32* row, u32* ag, u32* rb, size_t n, u32 forceAlpha) {
    constexpr u64 kLanes = 0x00FF00FF00FF00FFull;
    const u64 force = u64(forceAlpha) << 32 | forceAlpha;
    size_t x = 0;
#ifdef __SSE2__
    // Four pixels a step; the lanes never carry into each other, so 32-bit adds give the same sums.
    const __m128i lanes = _mm_set1_epi32(0x00FF00FF), force4 = _mm_set1_epi32(i32(forceAlpha));
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), force4);
        __m128i* a = reinterpret_cast<__m128i*>(ag + x);
        __m128i* r = reinterpret_cast<__m128i*>(rb + x);
        _mm_storeu_si128(a, _mm_add_epi32(_mm_loadu_si128(a), _mm_and_si128(_mm_srli_epi32(p, 8), lanes)));
        _mm_storeu_si128(r, _mm_add_epi32(_mm_loadu_si128(r), _mm_and_si128(p, lanes)));
    }
#endif
    for (; x + 2 <= n; x += 2) {
        u64 p, a, r;
        std::memcpy(&p, row + x, 8);
        std::memcpy(&a, ag + x, 8);
        std::memcpy(&r, rb + x, 8);
        p |= force;
        a += (p >> 8) & kLanes;
        r += p & kLanes;
        std::memcpy(ag + x, &a, 8);
        std::memcpy(rb + x, &r, 8);
    }
    for (; x < n; x++) {
        const u32 p = row[x] | forceAlpha;
        ag[x] += (p >> 8) & 0xFF00FF;
        rb[x] += p & 0xFF00FF;
    }
}

// Packed sums, with the whole source rows of a destination row first added pixel by pixel and
// summed across once. This regrouping of an integer sum changes nothing, because full-coverage
// rows lose nothing to the per-row truncation.
bool AreaAveragePacked(const KelImage& src, const CellTable& cols, const CellTable& rows,
                       const AreaTarget& t) {
    const u32 n = t.i1 - t.i0;
    const u32 lo = cols.Begin(0)->index, hi = (cols.End(n - 1) - 1)->index;
    const size_t span = size_t(hi - lo) + 1;
    scaling::Scratch<PackedSums> across(n);
    scaling::Scratch<u64> acc(size_t(n) * 5);
    scaling::Scratch<u32> colours(n);
    scaling::Scratch<u32> wholeAg(span), wholeRb(span); // the whole rows added up, per source column
    if (!across || !acc || !colours || !wholeAg || !wholeRb) return false;
    const u32* const vag = wholeAg.get() - lo;
    const u32* const vrb = wholeRb.get() - lo;
    const u32 forceAlpha = src.format == PF_RGB32 ? 0xFF000000u : 0;
    const scaling::ColourRowWriter writer(t.dst, t.mode);
    u64 cachedRow = ~u64(0); // the source row whose partial sums `across` holds
    for (u32 j = t.j0; j < t.j1; j++) {
        const u32 rk = j - t.j0;
        MemSet(acc.get(), 0, size_t(n) * 5 * sizeof(u64));
        u32 wholeRows = 0;
        for (const Cell* rc = rows.Begin(rk); rows.Extent(rk) && rc != rows.End(rk); ++rc) {
            const u32* row = reinterpret_cast<const u32*>(src.Row(i32(rc->index)));
            if (rc->weight == 1024) {
                if (wholeRows++ == 0) {
                    MemSet(wholeAg.get(), 0, span * 4);
                    MemSet(wholeRb.get(), 0, span * 4);
                }
                AddWholeRow(row + lo, wholeAg.get(), wholeRb.get(), span, forceAlpha);
                continue;
            }
            // A partial row: neighbouring destination rows share it, so its sums are kept.
            if (rc->index != cachedRow) {
                SumCellsPacked(
                    cols, n,
                    [row, forceAlpha](u32 x, u32& ag, u32& rb) {
                        const u32 p = row[x] | forceAlpha;
                        ag = (p >> 8) & 0xFF00FF;
                        rb = p & 0xFF00FF;
                    },
                    across.get());
                cachedRow = rc->index;
            }
            AddRow(acc.get(), across.get(), cols, n, rc->weight);
        }
        if (wholeRows) {
            SumCellsPacked(
                cols, n,
                [vag, vrb](u32 x, u32& ag, u32& rb) {
                    ag = vag[x];
                    rb = vrb[x];
                },
                across.get());
            cachedRow = ~u64(0);
            AddWholeRows(acc.get(), across.get(), cols, n, wholeRows);
        }
        MeanRow(acc.get(), n, colours.get());
        writer.Write(t.dx + i32(t.i0), t.dy + i32(j), colours.get(), n);
    }
    return true;
}

// Area averaging of an ARGB32/RGB32 source into the clipped destination [i0, i1) x [j0, j1); false
// when the tables could not be made.
bool AreaAverageRows(const KelImage& src, const FloatRect& rect, KelImage& dst, i32 dx, i32 dy, u32 dw,
                     u32 dh, DrawMode mode, u32 i0, u32 i1, u32 j0, u32 j1) {
    const double qx = double(rect.w) / dw, qy = double(rect.h) / dh;
    const i64 ox = i64(std::trunc(double(rect.x) * 1024)), oy = i64(std::trunc(double(rect.y) * 1024));
    CellTable cols, rows;
    if (!cols.Build(qx, ox, i0, i1, src.width) || !rows.Build(qy, oy, j0, j1, src.height)) return false;
    const AreaTarget target{dst, dx, dy, mode, i0, i1, j0, j1};
    // Packed lanes hold 32 bits: 255 x coverage x whole rows must stay below 2^32, and the 16-bit
    // lanes of the whole-row sums take at most 257 rows.
    const u64 wholeRows = rows.MaxWhole() ? rows.MaxWhole() : 1;
    if (wholeRows <= 257 && 255 * u64(cols.MaxExtent()) * wholeRows < (u64(1) << 32))
        return AreaAveragePacked(src, cols, rows, target);
    return AreaAverageWide(src, cols, rows, target);
}

void AreaAverage(const KelImage& src, const FloatRect& rect, KelImage& dst, i32 dx, i32 dy, u32 dw, u32 dh,
                 DrawMode mode) {
    u32 i0, i1, j0, j1;
    ClipRange(dx, dw, dst.width, i0, i1);
    ClipRange(dy, dh, dst.height, j0, j1);
    // Under DM_WRAP DrawPixel folds pixels outside dst back in; only the plain loop does that.
    const bool clipped = i0 != 0 || i1 != dw || j0 != 0 || j1 != dh;
    if (scaling::IsArgbLike(src.format) && !((mode & DM_WRAP) && clipped)) {
        if (i0 >= i1 || j0 >= j1) return;
        if (AreaAverageRows(src, rect, dst, dx, dy, dw, dh, mode, i0, i1, j0, j1)) return;
    }
    scaling::AreaAveragePlain(src, rect, dst, dx, dy, dw, dh, mode);
}

} // namespace

namespace scaling {

void AreaCell(double step, i64 origin, u32 i, u32& start, u32& size) {
    const u32 a = ToU32Clamped(step * double(i) * 1024);
    const u32 b = ToU32Clamped(step * (double(i) + 1) * 1024);
    size = b > a ? b - a : 0;
    start = ToU32Clamped(i64(a) + origin);
}

void AreaAveragePlain(const KelImage& src, const FloatRect& rect, KelImage& dst, i32 dx, i32 dy, u32 dw,
                      u32 dh, DrawMode mode) {
    const double qx = double(rect.w) / dw, qy = double(rect.h) / dh;
    const i64 ox = i64(std::trunc(double(rect.x) * 1024)), oy = i64(std::trunc(double(rect.y) * 1024));
    u32 i0 = 0, i1 = dw, j0 = 0, j1 = dh;
    if (!(mode & DM_WRAP)) {
        // Without wrapping DrawPixel skips what lies outside; do not sample it.
        ClipRange(dx, dw, dst.width, i0, i1);
        ClipRange(dy, dh, dst.height, j0, j1);
    }
    for (u32 j = j0; j < j1; j++) {
        u32 ys, yh;
        AreaCell(qy, oy, j, ys, yh);
        const i64 y = i64(dy) + j;
        if (y > INT32_MAX) break;
        for (u32 i = i0; i < i1; i++) {
            u32 xs, xw;
            AreaCell(qx, ox, i, xs, xw);
            const i64 x = i64(dx) + i;
            if (x > INT32_MAX) break;
            dst.DrawPixel(i32(x), i32(y), src.SampleArea(xs, ys, xw, yh), mode);
        }
    }
}

void BlockMeanPlain(const KelImage& src, i32 sx, i32 sy, u32 kx, u32 ky, KelImage& dst, i32 dx, i32 dy,
                    u32 dw, u32 dh, DrawMode mode) {
    const u32 s = kx + ky;
    u32 i0, i1, j0, j1;
    ClipRange(dx, dw, dst.width, i0, i1);
    ClipRange(dy, dh, dst.height, j0, j1);
    for (u32 j = j0; j < j1; j++) {
        for (u32 i = i0; i < i1; i++) {
            u32 rb = 0, ag = 0;
            for (u32 by = 0; by < (1u << ky); by++) {
                for (u32 bx = 0; bx < (1u << kx); bx++) {
                    const u32 p = src.GetPixel(sx + i32((i << kx) + bx), sy + i32((j << ky) + by));
                    rb += p & 0xFF00FF;
                    ag += (p & 0xFF00FF00) >> s;
                }
            }
            const u32 m = ((rb >> s) & 0xFF00FF) + (ag & 0xFF00FF00);
            const i32 x = dx + i32(i), y = dy + i32(j);
            if (mode & DM_SRC_ALPHA) {
                const u32 a = m >> 24;
                if (a) dst.SetPixel(x, y, LayOver(dst.GetPixel(x, y), m, a + 1));
            } else {
                dst.SetPixel(x, y, m);
            }
        }
    }
}

} // namespace scaling

u32 KelImage::SampleArea(u32 x, u32 y, u32 w, u32 h) const {
    if (w == 0 || h == 0 || !HasPixels()) return 0;
    u64 sums[4] = {0, 0, 0, 0};
    u64 total = 0;
    u32 row = y >> 10;
    auto addRow = [&](u32 weight) {
        u64 rs[4] = {0, 0, 0, 0};
        const u64 span = AccumulateSpan(*this, row, x, w, rs);
        for (int c = 0; c < 4; c++) sums[c] += (rs[c] * weight) >> 10;
        total += (span * weight) >> 10;
        row++;
    };
    u32 first = 1024 - (y & 1023);
    if (first > h) first = h;
    addRow(first);
    u32 rest = h - first;
    while (rest >= 1024) {
        addRow(1024);
        rest -= 1024;
    }
    if (rest) addRow(rest);
    if (total == 0) total = 1;
    u32 out = 0;
    for (int c = 0; c < 4; c++) {
        const u64 v = sums[c] / total;
        out |= u32(v > 255 ? 255 : v) << (24 - 8 * c);
    }
    return out;
}

void KelImage::StretchBlitRect(const FloatRect& src, KelImage& dst, i32 dx, i32 dy, u32 dw, u32 dh,
                               DrawMode mode) const {
    if (dw == 0 || dh == 0 || DrawModeWeight(mode) >= 256) return;
    if (!HasPixels() || !dst.HasPixels() || !IsUsableRect(src)) return;
    const double rx = src.x, ry = src.y, rw = src.w, rh = src.h;
    const double nx = std::trunc(rx + 0.5), ny = std::trunc(ry + 0.5);
    const bool integral = std::fabs(rx - nx) < 1e-5 && std::fabs(ry - ny) < 1e-5;
    // An integral position may lie just below its integer; the rounded value is the one meant.
    if (integral && rw == double(dw) && rh == double(dh)) {
        BlitRect(IntRect(i32(nx), i32(ny), i32(dw), i32(dh)), dst, dx, dy, mode);
        return;
    }
    if (rw < double(dw) && rh < double(dh)) {
        ResampleBlitRect(src, dst, dx, dy, dw, dh, mode);
        return;
    }
    if (!PixelFormatInfo(format).hasAlpha) mode &= ~DrawMode(DM_SRC_ALPHA);
    if (integral && TryBlockMean(*this, i64(nx), i64(ny), rw, rh, dst, dx, dy, dw, dh, mode)) return;
    AreaAverage(*this, src, dst, dx, dy, dw, dh, mode);
}

void KelImage::StretchBlit(KelImage& dst, i32 dx, i32 dy, u32 dw, u32 dh, DrawMode mode) const {
    StretchBlitRect(FloatRect(0, 0, float(width), float(height)), dst, dx, dy, dw, dh, mode);
}
