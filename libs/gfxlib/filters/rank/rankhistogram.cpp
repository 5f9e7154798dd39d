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

// Outputs are ranked a block at a time, each from the answer before the block.
constexpr int kBlock = 16;

// For each of the n <= kBlock slides of a block, and each byte: how many more values under the shape
// lie below t than before the slide, from each run's leaving and entering pixel. runs as in
// SlideRank; from is the byte offset of the first slide.
void ChangesBelow(const u8* const* runs, size_t nRuns, size_t from, int n, const u8* t, int (*changes)[4]) {
#if defined(__SSE2__)
    if (n == kBlock) {
        // Four neighbouring slides of a run are one 16-byte load. The 8-bit sums move by at most one
        // per run, so they are widened to 32 bits, one slide's four bytes a vector, every 127 runs.
        const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi8(char(0x80));
        const __m128i limit = _mm_xor_si128(
            _mm_set1_epi32(int(u32(t[0]) | u32(t[1]) << 8 | u32(t[2]) << 16 | u32(t[3]) << 24)), bias);
        __m128i wide[kBlock];
        for (__m128i& v : wide) v = zero;
        for (size_t j0 = 0; j0 < nRuns; j0 += 127) {
            const size_t j1 = nRuns - j0 < 127 ? nRuns : j0 + 127;
            __m128i sum[kBlock / 4];
            for (__m128i& v : sum) v = zero;
            for (size_t j = j0; j < j1; j++) {
                const u8* pa = runs[2 * j] + from;
                const u8* pe = runs[2 * j + 1] + from;
#pragma GCC unroll 4
                for (int q = 0; q < kBlock / 4; q++) {
                    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + 16 * q));
                    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pe + 16 * q));
                    // -1 where below t: the leaving ones add, the entering ones take away.
                    sum[q] = _mm_add_epi8(sum[q], _mm_cmplt_epi8(_mm_xor_si128(a, bias), limit));
                    sum[q] = _mm_sub_epi8(sum[q], _mm_cmplt_epi8(_mm_xor_si128(e, bias), limit));
                }
            }
#pragma GCC unroll 4
            for (int q = 0; q < kBlock / 4; q++) {
                const __m128i sign = _mm_cmpgt_epi8(zero, sum[q]);
                const __m128i lo = _mm_unpacklo_epi8(sum[q], sign), hi = _mm_unpackhi_epi8(sum[q], sign);
                const __m128i loSign = _mm_cmpgt_epi16(zero, lo), hiSign = _mm_cmpgt_epi16(zero, hi);
                wide[4 * q] = _mm_add_epi32(wide[4 * q], _mm_unpacklo_epi16(lo, loSign));
                wide[4 * q + 1] = _mm_add_epi32(wide[4 * q + 1], _mm_unpackhi_epi16(lo, loSign));
                wide[4 * q + 2] = _mm_add_epi32(wide[4 * q + 2], _mm_unpacklo_epi16(hi, hiSign));
                wide[4 * q + 3] = _mm_add_epi32(wide[4 * q + 3], _mm_unpackhi_epi16(hi, hiSign));
            }
        }
        for (int k = 0; k < kBlock; k++) _mm_storeu_si128(reinterpret_cast<__m128i*>(changes[k]), wide[k]);
        return;
    }
#endif
    std::memset(changes, 0, sizeof(int[4]) * size_t(n));
    for (size_t j = 0; j < nRuns; j++) {
        const u8* pa = runs[2 * j] + from;
        const u8* pe = runs[2 * j + 1] + from;
        for (int k = 0; k < n; k++)
            for (int ch = 0; ch < 4; ch++)
                changes[k][ch] += int(pe[4 * k + ch] < t[ch]) - int(pa[4 * k + ch] < t[ch]);
    }
}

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
    const u32 r = u32(rank);
    // The answers the block counts against, the number of values below each, and below each answer
    // of the block.
    u8 start[4] = {};
    u32 belowStart[kBytes] = {}, answerBelow[kBytes] = {};
    for (int ch = 0; ch < kBytes; ch++) {
        int x = 0;
        MoveToRank(hist[ch] + kPad, r, x, belowStart[ch]);
        out[ch] = start[ch] = u8(x);
    }
    const u8* const* const endRuns = runs.data() + 2 * n;
    for (int i0 = 1; i0 < w; i0 += kBlock) {
        // Counting against the answer before the block, rather than each pixel's own, leaves every
        // walk of the block independent of the others; neighbouring pixels differ little, so the
        // walks stay short.
        const int m = w - i0 < kBlock ? w - i0 : kBlock;
        int changes[kBlock][4];
        ChangesBelow(runs.data(), n, size_t(i0 - 1) * 4, m, start, changes);
        for (int k = 0; k < m; k++) {
            // Slide by one pixel: each run loses its first pixel and gains the one after its last.
            // The bytes go side by side: their histograms are apart, so their chains of
            // read-modify-writes overlap instead of waiting on each other through memory.
            const size_t step = size_t(i0 - 1 + k) * 4;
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
                if constexpr (kBytes == 4) {
                    hist[kBytes - 1][kPad + pa[3]]--;
                    hist[kBytes - 1][kPad + pe[3]]++;
                }
            }
            u8* o = out + size_t(i0 + k) * 4;
            for (int ch = 0; ch < kBytes; ch++) {
                belowStart[ch] += u32(changes[k][ch]);
                int x = start[ch];
                answerBelow[ch] = belowStart[ch];
                MoveToRank(hist[ch] + kPad, r, x, answerBelow[ch]);
                o[ch] = u8(x);
            }
        }
        // The next block counts against this block's last answers.
        for (int ch = 0; ch < kBytes; ch++) {
            start[ch] = out[size_t(i0 + m - 1) * 4 + size_t(ch)];
            belowStart[ch] = answerBelow[ch];
        }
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
