#include "gfxlib/filters/common/boxblurline.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

// x / d for sums of at most 255 * d with d up to 257, as a float multiply that vectorises: for
// x = q d + r the value (x + 0.5) / d lies at least 0.5 / d inside (q, q + 1), far beyond the float
// error at these sizes, so truncating gives q exactly.
inline u32 FloatQuotient(u32 x, float inverse) {
    return u32(i32((float(i32(x)) + 0.5f) * inverse));
}

// The mean pixel of a packed alpha-green and red-blue pair of sums, each lane times inverse.
inline u32 PackedQuotient(u32 ag, u32 rb, float inverse) {
    return FloatQuotient(ag >> 16, inverse) << 24 | FloatQuotient(rb >> 16, inverse) << 16 |
           FloatQuotient(ag & 0xFFFFu, inverse) << 8 | FloatQuotient(rb & 0xFFFFu, inverse);
}

#if defined(__SSE2__)
// PackedQuotient of four pixels at once.
inline __m128i PackedQuotient4(__m128i ag, __m128i rb, __m128 inverse) {
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i low = _mm_set1_epi32(0xFFFF);
    auto quotient = [&](__m128i v) {
        return _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(v), half), inverse));
    };
    const __m128i qa = quotient(_mm_srli_epi32(ag, 16)), qg = quotient(_mm_and_si128(ag, low));
    const __m128i qr = quotient(_mm_srli_epi32(rb, 16)), qb = quotient(_mm_and_si128(rb, low));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(qa, 24), _mm_slli_epi32(qr, 16)),
                        _mm_or_si128(_mm_slli_epi32(qg, 8), qb));
}

inline __m128i Load4(const u32* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// The means of n packed sums (alpha-green and red-blue pairs) over d pixels each.
void PackedMeans(const u32* ag, const u32* rb, u32* out, size_t n, u32 d) {
    const float inv = 1.0f / float(d);
    size_t x = 0;
#if defined(__SSE2__)
    const __m128 vinv = _mm_set1_ps(inv);
    for (; x + 4 <= n; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         PackedQuotient4(Load4(ag + x), Load4(rb + x), vinv));
#endif
    for (; x < n; x++) out[x] = PackedQuotient(ag[x], rb[x], inv);
}

// The means of n windows over d pixels each, a window's packed sum being the difference of two
// prefix sums.
void PackedWindowMeans(const u32* agHi, const u32* agLo, const u32* rbHi, const u32* rbLo, u32* out, size_t n,
                       u32 d) {
    const float inv = 1.0f / float(d);
    size_t x = 0;
#if defined(__SSE2__)
    const __m128 vinv = _mm_set1_ps(inv);
    for (; x + 4 <= n; x += 4) {
        const __m128i ag = _mm_sub_epi32(Load4(agHi + x), Load4(agLo + x));
        const __m128i rb = _mm_sub_epi32(Load4(rbHi + x), Load4(rbLo + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), PackedQuotient4(ag, rb, vinv));
    }
#endif
    for (; x < n; x++) out[x] = PackedQuotient(agHi[x] - agLo[x], rbHi[x] - rbLo[x], inv);
}

// A window half pixels either side of i, clipped to 0 .. n - 1: a pixel enters when it is inside
// the line and leaves once it is more than half behind, so that any k and n give the clipped mean.
// Windows of up to 257 pixels sum two channels per word (16 bits each lane, 257 x 255 at most).
void BoxBlurLine(const u32* src, u32* dst, int n, ptrdiff_t stride, int k) {
    if (n <= 0) return;
    const int half = k > 1 ? k / 2 : 0;
    Divider div;
    if (2 * half + 1 <= 257) {
        // Prefix sums first (wrapping words: the difference of two is the packed window sum, each
        // lane of which fits), then the window means, which vectorise: the count is the same for
        // every pixel whose whole window lies inside the line.
        const size_t count0 = static_cast<size_t>(n);
        std::vector<u32> ag(count0 + 1), rb(count0 + 1), means(stride == 1 ? 0 : count0);
        u32* out = stride == 1 ? dst : means.data();
        u32 sumAg = 0, sumRb = 0;
        ag[0] = rb[0] = 0;
        for (int i = 0; i < n; i++) {
            const u32 p = src[i * stride];
            sumAg += (p >> 8) & 0xFF00FFu;
            sumRb += p & 0xFF00FFu;
            ag[size_t(i) + 1] = sumAg;
            rb[size_t(i) + 1] = sumRb;
        }
        // Pixel i averages the prefix from lo(i) to hi(i).
        auto lo = [&](int i) { return size_t(std::max(i - half, 0)); };
        auto hi = [&](int i) { return size_t(std::min(i + half, n - 1) + 1); };
        auto one = [&](int i) {
            const u32 a = ag[hi(i)] - ag[lo(i)], b = rb[hi(i)] - rb[lo(i)];
            PackedMeans(&a, &b, out + i, 1, u32(hi(i) - lo(i)));
        };
        const int first = std::min(half, n), last = std::max(first, n - half);
        for (int i = 0; i < first; i++) one(i);
        if (last > first)
            PackedWindowMeans(ag.data() + hi(first), ag.data() + lo(first), rb.data() + hi(first),
                              rb.data() + lo(first), out + first, size_t(last - first), u32(2 * half + 1));
        for (int i = last; i < n; i++) one(i);
        if (stride != 1)
            for (int i = 0; i < n; i++) dst[i * stride] = means[size_t(i)];
        return;
    }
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

ColumnBoxSums::ColumnBoxSums(int w, int maxRows)
    : n_(w > 0 ? size_t(w) : 0), packed_(maxRows <= 257), sums_(n_ * (packed_ ? 2 : 4), 0) {}

void ColumnBoxSums::Add(const u32* p) {
    u32* s = sums_.data();
    if (packed_) {
        u32* rb = s + n_;
        for (size_t x = 0; x < n_; x++) {
            s[x] += (p[x] >> 8) & 0xFF00FFu;
            rb[x] += p[x] & 0xFF00FFu;
        }
    } else {
        for (size_t x = 0; x < n_; x++) {
            s[4 * x] += p[x] >> 24;
            s[4 * x + 1] += (p[x] >> 16) & 255;
            s[4 * x + 2] += (p[x] >> 8) & 255;
            s[4 * x + 3] += p[x] & 255;
        }
    }
    count_++;
}

void ColumnBoxSums::Remove(const u32* p) {
    // Only whole pixels that were added are taken away, so no lane borrows from its neighbour.
    u32* s = sums_.data();
    if (packed_) {
        u32* rb = s + n_;
        for (size_t x = 0; x < n_; x++) {
            s[x] -= (p[x] >> 8) & 0xFF00FFu;
            rb[x] -= p[x] & 0xFF00FFu;
        }
    } else {
        for (size_t x = 0; x < n_; x++) {
            s[4 * x] -= p[x] >> 24;
            s[4 * x + 1] -= (p[x] >> 16) & 255;
            s[4 * x + 2] -= (p[x] >> 8) & 255;
            s[4 * x + 3] -= p[x] & 255;
        }
    }
    count_--;
}

void ColumnBoxSums::Slide(const u32* enter, const u32* leave) {
    if (!packed_) {
        Add(enter);
        Remove(leave);
        return;
    }
    u32 *ag = sums_.data(), *rb = ag + n_;
    size_t x = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(0xFF00FF);
    for (; x + 4 <= n_; x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(enter + x));
        const __m128i out = _mm_loadu_si128(reinterpret_cast<const __m128i*>(leave + x));
        __m128i* pa = reinterpret_cast<__m128i*>(ag + x);
        __m128i* pr = reinterpret_cast<__m128i*>(rb + x);
        const __m128i da = _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(in, 8), mask),
                                         _mm_and_si128(_mm_srli_epi32(out, 8), mask));
        const __m128i dr = _mm_sub_epi32(_mm_and_si128(in, mask), _mm_and_si128(out, mask));
        _mm_storeu_si128(pa, _mm_add_epi32(_mm_loadu_si128(pa), da));
        _mm_storeu_si128(pr, _mm_add_epi32(_mm_loadu_si128(pr), dr));
    }
#endif
    for (; x < n_; x++) {
        ag[x] += ((enter[x] >> 8) & 0xFF00FFu) - ((leave[x] >> 8) & 0xFF00FFu);
        rb[x] += (enter[x] & 0xFF00FFu) - (leave[x] & 0xFF00FFu);
    }
}

void ColumnBoxSums::Mean(u32* out) const {
    const u32 d = count_ > 0 ? count_ : 1;
    const u32* s = sums_.data();
    if (packed_) return PackedMeans(s, s + n_, out, n_, d);
    Divider div;
    div.Set(d);
    for (size_t x = 0; x < n_; x++)
        out[x] = div(s[4 * x]) << 24 | div(s[4 * x + 1]) << 16 | div(s[4 * x + 2]) << 8 | div(s[4 * x + 3]);
}

void BoxBlurColumns(const u32* src, u32* dst, int w, int h, int k, const std::function<bool(int)>& rowDone) {
    if (w <= 0 || h <= 0) return;
    const int half = k > 1 ? k / 2 : 0;
    const size_t n = size_t(w);
    ColumnBoxSums sums(w, 2 * half + 1);
    for (int y = 0; y < half && y < h; y++) sums.Add(src + size_t(y) * n);
    for (int y = 0; y < h; y++) {
        if (y + half < h && y - half - 1 >= 0)
            sums.Slide(src + size_t(y + half) * n, src + size_t(y - half - 1) * n);
        else if (y + half < h)
            sums.Add(src + size_t(y + half) * n);
        else if (y - half - 1 >= 0)
            sums.Remove(src + size_t(y - half - 1) * n);
        sums.Mean(dst + size_t(y) * n);
        if (!rowDone(y)) return;
    }
}
