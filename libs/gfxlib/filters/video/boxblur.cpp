#include "gfxlib/filters/video/boxblur.h"

#include "image/memory.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace videofx {

namespace {

// Up to this window the quotient of a channel sum s <= 255 x count by count is exactly
// (s x ceil(2^32 / count)) >> 32: the error term stays below 1 / count while 255 x count^2 < 2^32.
constexpr u32 kMaxReciprocalCount = 4096;

// ceil(2^32 / count) for every count up to kMaxReciprocalCount, made once.
const u64* Reciprocals() {
    static const std::vector<u64> table = [] {
        std::vector<u64> t(kMaxReciprocalCount + 1, 0);
        for (u64 d = 1; d <= kMaxReciprocalCount; d++) t[d] = ((u64(1) << 32) + d - 1) / d;
        return t;
    }();
    return table.data();
}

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

template <int B> void BlurBandScalar(const u32* src, u32* dst, int n, ptrdiff_t ss, ptrdiff_t ds, int h) {
    Band<B> s;
    const int first = std::min(h, n - 1);
    for (int j = 0; j <= first; j++) s.Add(src + j * ss);
    u32 count = u32(first) + 1;
    const u64* reciprocal = Reciprocals();
    // Outputs whose window is clipped, or whose next window is: the count changes.
    auto edge = [&](int i) {
        if (count <= kMaxReciprocalCount)
            s.Multiply(dst + i * ds, reciprocal[count]);
        else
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
        const u64 m = reciprocal[full];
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

#if defined(__SSE2__)
// A pixel's four channels as four 32-bit lanes, blue first, and back.
struct Lanes {
    static __m128i Of(u32 p) {
        const __m128i zero = _mm_setzero_si128();
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero), zero);
    }
    static u32 Pixel(__m128i q) {
        const __m128i p = _mm_packs_epi32(q, q);
        return u32(_mm_cvtsi128_si32(_mm_packus_epi16(p, p)));
    }
    // Four pixels, one per vector.
    static void Of4(const u32* p, __m128i out[4]) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
        out[0] = _mm_unpacklo_epi16(lo, zero);
        out[1] = _mm_unpackhi_epi16(lo, zero);
        out[2] = _mm_unpacklo_epi16(hi, zero);
        out[3] = _mm_unpackhi_epi16(hi, zero);
    }
    // The channel differences entering - leaving of four pixels, one pixel per vector.
    static void Differences(const u32* in, const u32* out, __m128i d[4]) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i pin = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i pout = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        const __m128i lo = _mm_sub_epi16(_mm_unpacklo_epi8(pin, zero), _mm_unpacklo_epi8(pout, zero));
        const __m128i hi = _mm_sub_epi16(_mm_unpackhi_epi8(pin, zero), _mm_unpackhi_epi8(pout, zero));
        d[0] = _mm_srai_epi32(_mm_unpacklo_epi16(lo, lo), 16);
        d[1] = _mm_srai_epi32(_mm_unpackhi_epi16(lo, lo), 16);
        d[2] = _mm_srai_epi32(_mm_unpacklo_epi16(hi, hi), 16);
        d[3] = _mm_srai_epi32(_mm_unpackhi_epi16(hi, hi), 16);
    }
    static void Store4(u32* dst, __m128i q0, __m128i q1, __m128i q2, __m128i q3) {
        const __m128i p = _mm_packus_epi16(_mm_packs_epi32(q0, q1), _mm_packs_epi32(q2, q3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), p);
    }
};

// The quotient of the four sums by a count of 2 .. kMaxReciprocalCount, m = ceil(2^32 / count) in
// every lane: the high halves of the 64-bit products.
inline __m128i Quotient(__m128i s, __m128i m) {
    const __m128i even = _mm_mul_epu32(s, m);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(s, 32), m);
    return _mm_or_si128(_mm_srli_epi64(even, 32), _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
}

// The divisor of a count as Quotient takes it; a count of 1 is handled by the caller.
inline __m128i Multiplier(u32 count) {
    return _mm_set1_epi32(int(u32(Reciprocals()[count])));
}

inline __m128i QuotientByCount(__m128i s, u32 count) {
    return count == 1 ? s : Quotient(s, Multiplier(count));
}

// One row, pixels side by side. Every count must be at most kMaxReciprocalCount.
void BlurRowLanes(const u32* src, u32* dst, int n, int h) {
    const int first = std::min(h, n - 1);
    __m128i s = _mm_setzero_si128();
    for (int j = 0; j <= first; j++) s = _mm_add_epi32(s, Lanes::Of(src[j]));
    u32 count = u32(first) + 1;
    auto edge = [&](int i) {
        dst[i] = Lanes::Pixel(QuotientByCount(s, count));
        if (i + 1 + h < n) {
            s = _mm_add_epi32(s, Lanes::Of(src[i + 1 + h]));
            count++;
        }
        if (i - h + 1 >= 0) {
            s = _mm_sub_epi32(s, Lanes::Of(src[i - h + 1]));
            count--;
        }
    };
    int i = 0;
    const int fastBegin = std::min(h - 1, n), fastEnd = n - 1 - h;
    for (; i < fastBegin; i++) edge(i);
    if (i < fastEnd) {
        // The window holds 2h pixels and slides by one: four outputs a step.
        const __m128i m = Multiplier(2 * u32(h));
        for (; i + 4 <= fastEnd; i += 4) {
            __m128i d[4];
            Lanes::Differences(src + i + 1 + h, src + i - h + 1, d);
            const __m128i q0 = Quotient(s, m);
            s = _mm_add_epi32(s, d[0]);
            const __m128i q1 = Quotient(s, m);
            s = _mm_add_epi32(s, d[1]);
            const __m128i q2 = Quotient(s, m);
            s = _mm_add_epi32(s, d[2]);
            const __m128i q3 = Quotient(s, m);
            s = _mm_add_epi32(s, d[3]);
            Lanes::Store4(dst + i, q0, q1, q2, q3);
        }
        for (; i < fastEnd; i++) {
            dst[i] = Lanes::Pixel(Quotient(s, m));
            s = _mm_sub_epi32(_mm_add_epi32(s, Lanes::Of(src[i + 1 + h])), Lanes::Of(src[i - h + 1]));
        }
    }
    for (; i < n; i++) edge(i);
}

// Every count of a line of n pixels with half-window h (the largest window is 2h, or the line).
bool CountsFitReciprocals(int n, int h) {
    return u32(std::min<i64>(2 * i64(h), n)) <= kMaxReciprocalCount;
}
#endif

template <int B> void BlurBand(const u32* src, u32* dst, int n, ptrdiff_t ss, ptrdiff_t ds, int h) {
#if defined(__SSE2__)
    if (B == 1 && ss == 1 && ds == 1 && CountsFitReciprocals(n, h)) {
        BlurRowLanes(src, dst, n, h);
        return;
    }
#endif
    BlurBandScalar<B>(src, dst, n, ss, ds, h);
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
    // Bands narrow enough that the rows between the entering and the leaving one stay in the cache.
    constexpr int kBand = 512;
    for (int x = 0; x < columns; x += kBand) {
        ColumnBlur blur(src + x, std::min(kBand, columns - x), n, srcStep, k);
        for (int i = 0; i < n; i++) blur.Next(dst + x + i * dstStep);
    }
}

void BoxBlurColumnsInPlace(u32* column0, ptrdiff_t step, int columns, int n, int k,
                           std::vector<u32>& scratch) {
    if (n <= 0 || columns <= 0 || k <= 1) return;
    // The window still needs source pixels behind the ones being written.
    const size_t rowWords = size_t(columns);
    scratch.resize(size_t(n) * rowWords);
    for (int y = 0; y < n; y++)
        MemCopy(scratch.data() + size_t(y) * rowWords, column0 + y * step, rowWords * 4);
    BoxBlurColumns(scratch.data(), column0, columns, n, ptrdiff_t(rowWords), step, k);
}

ColumnBlur::ColumnBlur(const u32* src, int columns, int n, ptrdiff_t srcStep, int k)
    : src_(src), columns_(columns > 0 ? columns : 0), n_(n), h_(k > 1 ? k >> 1 : 0), ss_(srcStep),
      sums_(size_t(columns_) * 4 + 4, 0) {
    if (h_ == 0 || n_ <= 0) return;
    const int first = std::min(h_, n_ - 1);
    for (int j = 0; j <= first; j++) Step(nullptr, src_ + j * ss_, nullptr);
    count_ = u32(first) + 1;
}

void ColumnBlur::Next(u32* row) {
    if (i_ >= n_) return;
    const int i = i_++;
    if (h_ == 0) {
        MemCopy(row, src_ + i * ss_, size_t(columns_) * 4);
        return;
    }
    const u32* in = i + 1 + h_ < n_ ? src_ + (i + 1 + h_) * ss_ : nullptr;
    const u32* out = i - h_ + 1 >= 0 ? src_ + (i - h_ + 1) * ss_ : nullptr;
    Step(row, in, out);
    count_ = count_ + (in != nullptr) - (out != nullptr);
}

#if defined(__SSE2__)
void ColumnBlur::Step(u32* row, const u32* in, const u32* out) {
    // The sums as one vector a column, blue first; the vector storage is 16-byte aligned.
    __m128i* s = reinterpret_cast<__m128i*>(sums_.data());
    const bool exact = count_ >= 2 && count_ <= kMaxReciprocalCount;
    const __m128i m = Multiplier(exact ? count_ : 2);
    auto quotient = [&](int c) { return exact ? Quotient(s[c], m) : s[c]; };
    if (row && !exact && count_ != 1) {
        // Windows longer than the reciprocals reach: plain division, lane by lane.
        for (int c = 0; c < columns_; c++) {
            u32 q = 0;
            for (int j = 0; j < 4; j++) q |= (sums_[size_t(c) * 4 + size_t(j)] / count_) << (8 * j);
            row[c] = q;
        }
        row = nullptr;
    }
    int c = 0;
    for (; c + 4 <= columns_; c += 4) {
        if (row) Lanes::Store4(row + c, quotient(c), quotient(c + 1), quotient(c + 2), quotient(c + 3));
        __m128i d[4];
        if (in && out) {
            Lanes::Differences(in + c, out + c, d);
            for (int j = 0; j < 4; j++) s[c + j] = _mm_add_epi32(s[c + j], d[j]);
        } else if (in) {
            Lanes::Of4(in + c, d);
            for (int j = 0; j < 4; j++) s[c + j] = _mm_add_epi32(s[c + j], d[j]);
        } else if (out) {
            Lanes::Of4(out + c, d);
            for (int j = 0; j < 4; j++) s[c + j] = _mm_sub_epi32(s[c + j], d[j]);
        }
    }
    for (; c < columns_; c++) {
        if (row) row[c] = Lanes::Pixel(quotient(c));
        if (in) s[c] = _mm_add_epi32(s[c], Lanes::Of(in[c]));
        if (out) s[c] = _mm_sub_epi32(s[c], Lanes::Of(out[c]));
    }
}
#else
void ColumnBlur::Step(u32* row, const u32* in, const u32* out) {
    const u64* reciprocal = Reciprocals();
    for (int c = 0; c < columns_; c++) {
        u32* s = &sums_[size_t(c) * 4];
        if (row) {
            u32 q = 0;
            for (int j = 0; j < 4; j++)
                q |= (count_ <= kMaxReciprocalCount ? u32((s[j] * reciprocal[count_]) >> 32) : s[j] / count_)
                     << (8 * j);
            row[c] = q;
        }
        for (int j = 0; j < 4; j++) {
            if (in) s[j] += (in[c] >> (8 * j)) & 255;
            if (out) s[j] -= (out[c] >> (8 * j)) & 255;
        }
    }
}
#endif

} // namespace videofx
