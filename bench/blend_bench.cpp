// Speed of BlendLineMask over a 4000 x 3000 ARGB32 picture, row by row as the compositing does, for
// every blend mode: once through a painted mask (random weights, many of them 0 or 255) and once through
// a full mask; beside it the same work done with one BlendPixelOpacity call per pixel. Megapixels per
// second.
#include "gfxlib/blend.h"

#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "benchutil.h"

namespace {

constexpr u32 kW = 4000, kH = 3000;

// One run to warm the caches, then the fastest of the timed ones.
double SecondsPerRun(const std::function<void()>& run, int minRuns) {
    run();
    return bench::BestSeconds(run, minRuns, 0.3);
}

double MegapixelsPerSecond(double seconds) {
    return bench::MegapixelsPerSecond(double(kW) * kH, seconds);
}

} // namespace

int main() {
    const size_t n = size_t(kW) * kH;
    std::vector<u32> a(n), b(n), out(n);
    std::vector<u8> painted(n), full(n, 255);
    std::mt19937 rng(11);
    for (size_t i = 0; i < n; ++i) {
        a[i] = rng();
        b[i] = rng();
        const u32 r = rng() % 4;
        painted[i] = r == 0 ? 0 : r == 1 ? 255 : u8(rng());
    }

    std::printf("%-14s %14s %14s %14s\n", "mode", "painted MP/s", "full MP/s", "per-pixel MP/s");
    for (int mode = 0; mode < BlendModeCount; ++mode) {
        auto rows = [&](const std::vector<u8>& mask) {
            return [&, mode] {
                for (u32 y = 0; y < kH; ++y) {
                    const size_t o = size_t(y) * kW;
                    BlendLineMask(&a[o], &b[o], &out[o], kW, mode, &mask[o]);
                }
            };
        };
        const double tPainted = SecondsPerRun(rows(painted), 3);
        const double tFull = SecondsPerRun(rows(full), 3);
        const double tPixel = SecondsPerRun(
            [&] {
                for (size_t i = 0; i < n; ++i)
                    out[i] = painted[i] ? BlendPixelOpacity(a[i], b[i], mode, painted[i]) : a[i];
            },
            1);
        std::printf("%-14s %14.1f %14.1f %14.1f\n", BlendModeNames[mode], MegapixelsPerSecond(tPainted),
                    MegapixelsPerSecond(tFull), MegapixelsPerSecond(tPixel));
    }
    return 0;
}
