#include "gfxlib/filters/rank/rankhistogram.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Zero counts on each side of the 256 values, so that the walk may read 8 counts either side of any.
constexpr int kPad = 8;

// Moves the answer x, with below = the number of values less than x, to the value of rank r: the one
// with below <= r < below + h[x]. Neighbouring pixels differ little, so it moves only a few steps.
template <class Count> inline void MoveToRank(const Count* h, u32 r, int& x, u32& below) {
    int v = x;
    u32 b = below;
    while (b > r) b -= h[--v];
    while (b + h[v] <= r) b += h[v++];
    x = v;
    below = b;
}

#if defined(__SSE2__)
// Sixteen counts at once: running sums of the counts below and above x give the number of values
// less than each of x - 8 .. x + 8, and the answer is the last of those whose number is at most r. The
// step count of the walk above mispredicts; this branches only when the answer is more than 8 away.
// The numbers are compared as signed 16-bit values, hence the limit on the count.
inline void MoveToRank(const u16* h, u32 r, int& x, u32& below) {
    const __m128i rank = _mm_set1_epi16(i16(r));
    for (;;) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + x - 8));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + x));
        __m128i s = _mm_add_epi16(lo, _mm_srli_si128(lo, 2));
        s = _mm_add_epi16(s, _mm_srli_si128(s, 4));
        s = _mm_add_epi16(s, _mm_srli_si128(s, 8));
        __m128i p = _mm_add_epi16(hi, _mm_slli_si128(hi, 2));
        p = _mm_add_epi16(p, _mm_slli_si128(p, 4));
        p = _mm_add_epi16(p, _mm_slli_si128(p, 8));
        const __m128i b = _mm_set1_epi16(i16(below));
        // Lane k: the number of values less than x - 8 + k, and less than x + 1 + k.
        const __m128i down = _mm_sub_epi16(b, s), up = _mm_add_epi16(b, p);
        // Those numbers grow with the value, so the lanes past r come last and f counts the others.
        const int past =
            _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpgt_epi16(down, rank), _mm_cmpgt_epi16(up, rank)));
        const int f = std::countr_zero(unsigned(past) | 0x10000u);
        if (f == 0) {
            below = u32(_mm_cvtsi128_si32(down)) & 0xFFFFu;
            x -= 8;
        } else if (f == 16) {
            below = u32(_mm_extract_epi16(up, 7));
            x += 8;
        } else {
            alignas(16) u16 less[8 + 1 + 8];
            _mm_store_si128(reinterpret_cast<__m128i*>(less), down);
            less[8] = u16(below);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(less + 9), up);
            const int notPast = f + (below <= r ? 1 : 0);
            x += notPast - 9;
            below = less[notPast - 1];
            return;
        }
    }
}
#endif

template <int kBytes, class Count>
void SlideRank(const RankShape& shape, int rank, const u8* const* lines, int w, u8* out,
               std::vector<const u8*>& runs) {
    // Indexed by value + kPad; on the stack, so that no register holds where each one is.
    alignas(16) Count hist[kBytes][kPad + 256 + kPad];
    std::memset(hist, 0, sizeof hist);
    // Each run's leaving pixel and, 4 bytes on, its entering one for the first slide.
    const size_t n = shape.runs.size();
    runs.resize(2 * n);
    for (size_t j = 0; j < n; j++) {
        const RankShape::Run& run = shape.runs[j];
        const u8* line = lines[run.row];
        runs[2 * j] = line + size_t(run.first) * 4;
        runs[2 * j + 1] = line + size_t(run.last) * 4 + 4;
        for (const u8* p = runs[2 * j]; p < runs[2 * j + 1]; p += 4)
            for (int ch = 0; ch < kBytes; ch++) hist[ch][kPad + p[ch]]++;
    }
    int x[kBytes] = {};
    u32 below[kBytes] = {};
    const u32 r = u32(rank);
    const u8* const* const endRuns = runs.data() + 2 * n;
    for (int i = 0;; i++) {
        for (int ch = 0; ch < kBytes; ch++) {
            MoveToRank(hist[ch] + kPad, r, x[ch], below[ch]);
            out[size_t(i) * 4 + size_t(ch)] = u8(x[ch]);
        }
        if (i + 1 >= w) break;
        // Slide by one pixel: each run loses its first pixel and gains the one after its last. The
        // bytes go side by side: their histograms are apart, so their chains of read-modify-writes
        // overlap instead of waiting on each other through memory. The answers and counts below
        // them are copied to locals so that they stay in registers.
        const size_t step = size_t(i) * 4;
        const int x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[kBytes - 1];
        u32 b0 = below[0], b1 = below[1], b2 = below[2], b3 = below[kBytes - 1];
        for (const u8* const* run = runs.data(); run < endRuns; run += 2) {
            const u8* pa = run[0] + step;
            const u8* pe = run[1] + step;
            const int a0 = pa[0], a1 = pa[1], a2 = pa[2];
            const int e0 = pe[0], e1 = pe[1], e2 = pe[2];
            hist[0][kPad + a0]--;
            hist[1][kPad + a1]--;
            hist[2][kPad + a2]--;
            hist[0][kPad + e0]++;
            hist[1][kPad + e1]++;
            hist[2][kPad + e2]++;
            b0 += u32(e0 < x0) - u32(a0 < x0);
            b1 += u32(e1 < x1) - u32(a1 < x1);
            b2 += u32(e2 < x2) - u32(a2 < x2);
            if constexpr (kBytes == 4) {
                const int a3 = pa[3], e3 = pe[3];
                hist[kBytes - 1][kPad + a3]--;
                hist[kBytes - 1][kPad + e3]++;
                b3 += u32(e3 < x3) - u32(a3 < x3);
            }
        }
        below[0] = b0;
        below[1] = b1;
        below[2] = b2;
        if constexpr (kBytes == 4) below[kBytes - 1] = b3;
    }
}

// The 16-bit counts halve the histograms and let the walk read them sixteen at a time.
constexpr int kMaxShortCount = 32767;

} // namespace

void HistogramRankLine(const RankShape& shape, int rank, const u8* const* lines, int w, u8* out, int bytes,
                       std::vector<const u8*>& runs) {
    const bool shortCounts = shape.count <= kMaxShortCount;
    if (bytes == 3)
        shortCounts ? SlideRank<3, u16>(shape, rank, lines, w, out, runs)
                    : SlideRank<3, u32>(shape, rank, lines, w, out, runs);
    else
        shortCounts ? SlideRank<4, u16>(shape, rank, lines, w, out, runs)
                    : SlideRank<4, u32>(shape, rank, lines, w, out, runs);
}
