// Painting speed on a 4000 x 3000 picture: the time of one 120-pixel stroke segment within a line
// (dabs, mask growth and the recomposition of the changed rectangle), which must stay well under a
// millisecond for painting to keep up with the pen, and the time of a fill of the whole mask.
#include "engine/paint/brushset.h"
#include "engine/paint/composite.h"
#include "engine/paint/stroke.h"
#include "engine/paint/strokesegment.h"

#include "gfxlib/blend.h"
#include "image/kelimage.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "benchutil.h"

namespace {

using bench::Clock;

constexpr u32 kWidth = 4000, kHeight = 3000;
constexpr int kBrushSize = 120; // the engine's brush size at start

struct Picture {
    KelImage result, filtered, composited;
    CompositeImages View() { return {result, filtered, composited}; }
};

// Paints one line of 120-pixel segments along a path through the picture and prints the time per
// segment: mean, median and the slowest (which includes the growth of the masks).
void BenchLine(const char* name, Picture& pic, int blendMode, bool diagonal) {
    BrushSet brushes;
    Stroke stroke;
    stroke.SetBrush(brushes.MakeForEngine(0, kBrushSize, 100));
    stroke.SetSlackLimit(
        IntRect(-2 * kBrushSize, -2 * kBrushSize, kWidth + 4 * kBrushSize, kHeight + 4 * kBrushSize));
    CompositeSettings settings;
    settings.blendMode = blendMode;

    std::vector<double> times;
    StrokeSegment seg;
    seg.startLine = true;
    i32 x = 100, y = 100;
    // Back and forth across the picture, moving down a little each pass; diagonally the masks
    // must grow in both directions at once.
    i32 dx = 120, dy = diagonal ? 90 : 0;
    for (int i = 0; i < 3000; ++i) {
        seg.x1 = x;
        seg.y1 = y;
        if (x + dx < 100 || x + dx > i32(kWidth) - 100) {
            dx = -dx;
            if (!diagonal) y += 40;
        }
        if (y + dy < 100 || y + dy > i32(kHeight) - 100) dy = -dy;
        x += dx;
        y = std::min(y + dy, i32(kHeight) - 100);
        seg.x2 = x;
        seg.y2 = y;
        const Clock::time_point t0 = Clock::now();
        if (seg.startLine) stroke.Begin();
        AddStrokeSegment(stroke, seg, kBrushSize, kWidth, kHeight);
        RecompositeRect(pic.View(), stroke, stroke.DirtyRect(), settings);
        stroke.ResetDirty();
        times.push_back(bench::SecondsSince(t0) * 1e6);
        seg.startLine = false;
    }
    double sum = 0;
    for (double t : times) sum += t;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const IntRect& m = stroke.MaskRect();
    std::printf(
        "%-34s mean %7.1f us  median %7.1f us  p99 %7.1f us  max %8.1f us  (%zu segments, mask %dx%d)\n",
        name, sum / double(times.size()), sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100],
        sorted.back(), times.size(), m.w, m.h);
}

void BenchFill(Picture& pic) {
    Stroke stroke;
    CompositeSettings settings;
    const Clock::time_point t0 = Clock::now();
    stroke.Begin();
    stroke.FillRect(0, 0, i32(kWidth), i32(kHeight), 127, false);
    const double mask = bench::SecondsSince(t0);
    const Clock::time_point t1 = Clock::now();
    RecompositeRect(pic.View(), stroke, IntRect(0, 0, i32(kWidth), i32(kHeight)), settings);
    const double recomposite = bench::SecondsSince(t1);
    std::printf("%-34s mask %7.1f ms  recomposite %7.1f ms\n", "fill all, Normal", mask * 1e3,
                recomposite * 1e3);
}

} // namespace

int main() {
    Picture pic;
    if (!pic.result.Create(kWidth, kHeight, PF_ARGB32) || !pic.filtered.Create(kWidth, kHeight, PF_ARGB32) ||
        !pic.composited.Create(kWidth, kHeight, PF_ARGB32)) {
        std::fprintf(stderr, "stroke_bench: cannot allocate the %ux%u picture\n", kWidth, kHeight);
        return 1;
    }
    std::mt19937 rng(1);
    for (u32 y = 0; y < kHeight; ++y) {
        u32* a = reinterpret_cast<u32*>(pic.result.Row(i32(y)));
        u32* b = reinterpret_cast<u32*>(pic.filtered.Row(i32(y)));
        for (u32 x = 0; x < kWidth; ++x) {
            a[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
            b[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
        }
    }
    pic.composited.CopyFrom(pic.result);
    std::printf("stroke segments of 120 pixels, brush %d, on %ux%u\n", kBrushSize, kWidth, kHeight);
    BenchLine("segment, Normal, rows", pic, BLEND_NORMAL, false);
    BenchLine("segment, Normal, diagonal", pic, BLEND_NORMAL, true);
    BenchLine("segment, Soft Light, diagonal", pic, BLEND_SOFT_LIGHT, true);
    BenchFill(pic);
    return 0;
}
