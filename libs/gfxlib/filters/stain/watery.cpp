#include "gfxlib/filters/stain/watery.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"

#include <cmath>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// clang-format off
const char Tal_Watery::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5327")
    FILTER_RECORD_ENTRY("name", "_Watery")
    FILTER_RECORD_ENTRY("params",
        "int Steps; min=1; max=64; def=4;"
        "int k; min=1; max=8; def=1;"
        "int k2; min=1; max=1000; def=150;"
        "int c1; min=0; max=1000; def=364;"
        "int c2; min=0; max=1000; def=464;"
        "int d1; min=0; max=1000; def=900;");
// clang-format on

void WaveRow(const float* above, const float* row, const float* below, float* v, float* dst, int n,
             const WaveSettings& s) {
    int x = 1;
#if defined(__SSE2__)
    // Four pixels at a time with the same single-precision operations in the same order, so the
    // result is the scalar one bit for bit.
    const __m128 k = _mm_set1_ps(s.k), k2 = _mm_set1_ps(s.k2), c1 = _mm_set1_ps(s.c1), c2 = _mm_set1_ps(s.c2);
    const __m128 d1 = _mm_set1_ps(s.d1), four = _mm_set1_ps(4.0f), half = _mm_set1_ps(0.5f);
    for (; x + 4 <= n - 1; x += 4) {
        const __m128 c = _mm_loadu_ps(row + x);
        __m128 lap = _mm_add_ps(_mm_loadu_ps(row + x - 1), _mm_loadu_ps(row + x + 1));
        lap = _mm_add_ps(lap, _mm_loadu_ps(above + x));
        lap = _mm_add_ps(lap, _mm_loadu_ps(below + x));
        lap = _mm_sub_ps(lap, _mm_mul_ps(four, c));
        const __m128 force = _mm_sub_ps(_mm_mul_ps(lap, k), _mm_mul_ps(_mm_sub_ps(half, c), k2));
        const __m128 vel = _mm_add_ps(_mm_loadu_ps(v + x), _mm_mul_ps(force, c1));
        _mm_storeu_ps(v + x, vel);
        _mm_storeu_ps(dst + x, _mm_mul_ps(_mm_add_ps(c, _mm_mul_ps(c2, vel)), d1));
    }
#endif
    for (; x < n - 1; x++) {
        const float c = row[x];
        const float lap = row[x - 1] + row[x + 1] + above[x] + below[x] - 4.0f * c;
        v[x] += (lap * s.k - (0.5f - c) * s.k2) * s.c1;
        dst[x] = (c + s.c2 * v[x]) * s.d1;
    }
}

namespace {

inline u32 PackComponent(float f) {
    // Written so that a value that is not a number comes out as 255, not undefined.
    f = std::fabs(f);
    return f < 255.0f ? u32(f) : 255u;
}

// The border of a w x h plane (top row, bottom row, then the left and right columns between them)
// into saved, or back from it.
void CopyBorder(float* plane, int w, int h, std::vector<float>& saved, bool save) {
    if (save) saved.resize(size_t(2 * w + 2 * (h - 2)));
    float* s = saved.data();
    auto move = [&](float& pixel) {
        if (save)
            *s++ = pixel;
        else
            pixel = *s++;
    };
    for (int x = 0; x < w; x++) move(plane[x]);
    for (int x = 0; x < w; x++) move(plane[size_t(h - 1) * size_t(w) + size_t(x)]);
    for (int y = 1; y < h - 1; y++) {
        move(plane[size_t(y) * size_t(w)]);
        move(plane[size_t(y) * size_t(w) + size_t(w - 1)]);
    }
}

void ZeroBorder(float* plane, int w, int h) {
    for (int x = 0; x < w; x++) plane[x] = plane[size_t(h - 1) * size_t(w) + size_t(x)] = 0.0f;
    for (int y = 1; y < h - 1; y++)
        plane[size_t(y) * size_t(w)] = plane[size_t(y) * size_t(w) + size_t(w - 1)] = 0.0f;
}

} // namespace

void Tal_Watery::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || rect.w <= 0 || rect.h <= 0) return;
    FilterParams& p = *host->params;
    WaveSettings s;
    s.k = float(p.GetIntByName(kK, 0));
    s.k2 = float(p.GetIntByName(kK2, 0)) * 0.001f;
    s.c1 = float(p.GetIntByName(kC1, 0)) * 0.001f;
    s.c2 = float(p.GetIntByName(kC2, 0)) * 0.001f;
    s.d1 = float(p.GetIntByName(kD1, 0)) * 0.001f;
    const int steps = p.GetIntByName(kSteps, 0) | 1;
    const int w = rect.w, h = rect.h;
    const size_t plane = size_t(w) * size_t(h);
    // The waves alternate between two sets of colours, each step writing the interior of one from
    // the other: the first set's border is the picture's, the second's is never written and stays
    // 0. One set of planes stands for both, its interior written in place (the two source rows a
    // row needs that are already overwritten kept aside) and its border switched between the
    // picture's and 0 with the step: a third less memory than two sets. Velocities carry over.
    std::vector<float> colour[3], velocity[3];
    for (int c = 0; c < 3; c++) {
        colour[c].resize(plane);
        velocity[c].assign(plane, 0.0f);
    }
    // Row by row through the line cache: no second copy of the whole picture.
    for (int y = 0; y < h; y++) {
        const u32* line = reinterpret_cast<const u32*>(in->GetLinePtr(rect.x, rect.y + y, w, this));
        if (!line) return;
        const size_t at = size_t(y) * size_t(w);
        float *r = colour[0].data() + at, *g = colour[1].data() + at, *b = colour[2].data() + at;
        for (int x = 0; x < w; x++) {
            r[x] = float((line[x] >> 16) & 255);
            g[x] = float((line[x] >> 8) & 255);
            b[x] = float(line[x] & 255);
        }
    }
    if (w >= 3 && h >= 3) {
        std::vector<float> border[3];
        for (int c = 0; c < 3; c++) CopyBorder(colour[c].data(), w, h, border[c], true);
        std::vector<float> rows[2][3];
        for (auto& set : rows)
            for (auto& row : set) row.resize(size_t(w));
        bool cancelled = false;
        for (int step = 0; step < steps && !cancelled; step++) {
            for (int c = 0; c < 3; c++) {
                if (step & 1)
                    ZeroBorder(colour[c].data(), w, h);
                else if (step > 0)
                    CopyBorder(colour[c].data(), w, h, border[c], false);
            }
            // above: the source of row y - 1; at: that of row y.
            int above = 0, at = 1;
            for (int c = 0; c < 3; c++) {
                std::memcpy(rows[above][c].data(), colour[c].data(), size_t(w) * 4);
                std::memcpy(rows[at][c].data(), colour[c].data() + w, size_t(w) * 4);
            }
            for (int y = 1; y < h - 1; y++) {
                host->Progress((float(step) + float(y) / float(h)) / float(steps), rect.y + y);
                if (host->MustCancel()) {
                    cancelled = true;
                    break;
                }
                const size_t row = size_t(y) * size_t(w);
                for (int c = 0; c < 3; c++) {
                    float* plane0 = colour[c].data();
                    WaveRow(rows[above][c].data(), rows[at][c].data(), plane0 + row + size_t(w),
                            velocity[c].data() + row, plane0 + row, w, s);
                }
                std::swap(above, at);
                if (y + 1 < h - 1)
                    for (int c = 0; c < 3; c++)
                        std::memcpy(rows[at][c].data(), colour[c].data() + row + size_t(w), size_t(w) * 4);
            }
        }
    }
    // The last step is even: the result is the second set, whose border is 0.
    const float *r = colour[0].data(), *g = colour[1].data(), *b = colour[2].data();
    for (int y = 0; y < h; y++) {
        u32* out = reinterpret_cast<u32*>(target->GetWriteLine(rect.x, rect.y + y, w));
        if (!out) return;
        const size_t at = size_t(y) * size_t(w);
        for (int x = 0; x < w; x++) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            out[x] = edge ? 0u
                          : PackComponent(r[at + size_t(x)]) << 16 | PackComponent(g[at + size_t(x)]) << 8 |
                                PackComponent(b[at + size_t(x)]);
        }
        target->FlushWrite();
    }
}
