// Speed of StretchBlitRect reducing a 4000 x 3000 ARGB32 photo, the preview's job, against the plain
// per-pixel forms of the same paths. Figures are source megapixels per second.
#include "image/kelimage.h"
#include "image/scaling_internal.h"

#include <cstdio>
#include <functional>
#include <random>

#include "benchutil.h"

namespace {

constexpr u32 kW = 4000, kH = 3000;

double SecondsPerRun(const std::function<void()>& run, int minRuns) {
    run(); // warm the caches and the allocator
    return bench::BestSeconds(run, minRuns, 0.5);
}

void Report(const char* what, u32 dw, u32 dh, double seconds) {
    std::printf("%-26s 4000x3000 -> %4ux%-4u %8.1f ms %9.1f Mpx/s\n", what, dw, dh, seconds * 1e3,
                bench::MegapixelsPerSecond(double(kW) * kH, seconds));
}

} // namespace

int main() {
    KelImage src(kW, kH, PF_ARGB32);
    if (!src.HasPixels()) return 1;
    std::mt19937 rng(7);
    for (u32 y = 0; y < kH; y++) {
        u32* row = reinterpret_cast<u32*>(src.Row(i32(y)));
        for (u32 x = 0; x < kW; x++) row[x] = rng();
    }

    struct Target {
        u32 dw, dh;
        const char* path;
        u32 k; // power-of-two factor, 0 for area averaging
    } targets[] = {
        {1000, 750, "4x4 mean", 2},
        {2000, 1500, "2x2 mean", 1},
        {1333, 1000, "area average", 0},
        {800, 600, "area average", 0},
        // The placeholder preview a document is opened with.
        {64, 64, "area average", 0},
    };
    for (const auto& t : targets) {
        KelImage dst(t.dw, t.dh, PF_ARGB32);
        if (!dst.HasPixels()) return 1;
        Report(t.path, t.dw, t.dh, SecondsPerRun([&] { src.StretchBlit(dst, 0, 0, t.dw, t.dh, 0); }, 5));
        const FloatRect whole(0, 0, float(kW), float(kH));
        if (t.k) {
            Report("  plain block mean", t.dw, t.dh,
                   SecondsPerRun(
                       [&] { scaling::BlockMeanPlain(src, 0, 0, t.k, t.k, dst, 0, 0, t.dw, t.dh, 0); }, 2));
        } else {
            Report(
                "  plain SampleArea", t.dw, t.dh,
                SecondsPerRun([&] { scaling::AreaAveragePlain(src, whole, dst, 0, 0, t.dw, t.dh, 0); }, 1));
        }
    }
    return 0;
}
