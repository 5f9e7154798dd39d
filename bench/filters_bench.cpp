// Speed of the first filters of the catalogue over a 4000 x 3000 picture, run the way the engine runs
// them (whole rectangle, line by line into an output image), and of BlendLineMask, the compositing
// row. The picture is smooth with fine noise, closer to a photograph than pure noise, which matters
// for the gather and the region growth. Megapixels per second.
#include "gfxlib/accessorkelimage.h"
#include "gfxlib/blend.h"
#include "gfxlib/filters/canvas.h"
#include "gfxlib/filters/crystallize.h"
#include "gfxlib/filters/gather.h"
#include "gfxlib/filters/none.h"
#include "gfxlib/filters/pixelplot.h"
#include "gfxlib/filters/usergather.h"
#include "gfxlib/filters/userpixelplot.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr u32 kW = 4000, kH = 3000;

double SecondsPerRun(const std::function<void()>& run, int runs) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int i = 0; i < runs; i++) {
        const auto start = Clock::now();
        run();
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        best = t < best ? t : best;
    }
    return best;
}

double MegapixelsPerSecond(double seconds) {
    return double(kW) * kH / seconds / 1e6;
}

class BenchHost : public GfxFilterHost {
public:
    BenchHost(const char* description, ImageAccessor* input) : GfxFilterHost(description), input_(input) {}
    ImageAccessor* GetInput(int i) override { return i == 0 ? input_ : nullptr; }

private:
    ImageAccessor* input_;
};

void MakePicture(KelImage& img) {
    std::mt19937 rng(1);
    for (u32 y = 0; y < kH; y++) {
        u32* row = reinterpret_cast<u32*>(img.Row(i32(y)));
        for (u32 x = 0; x < kW; x++) {
            const double fx = x / 300.0, fy = y / 220.0;
            auto channel = [&](double phase) {
                const double v = 128 + 90 * std::sin(fx + phase) * std::cos(fy - phase) + int(rng() % 17) - 8;
                return u32(v < 0 ? 0 : v > 255 ? 255 : v);
            };
            row[x] = 0xFF000000u | channel(0) << 16 | channel(1.3) << 8 | channel(2.9);
        }
    }
}

// Only the entries whose label holds this text, when one is given.
const char* gOnly = nullptr;

void BenchFilter(const char* label, const char* description, FilterFactory factory, KelImage& input,
                 KelImage& output, const char* settings, int runs) {
    if (gOnly && !std::strstr(label, gOnly)) return;
    KelImageAccessor in(&input, 0), out(&output, 0);
    BenchHost host(description, &in);
    if (settings) host.params->LoadText(settings);
    std::unique_ptr<GfxFilter> filter(factory(&host));
    auto run = [&] {
        filter->Run(IntRect(0, 0, i32(kW), i32(kH)), i32(kW), i32(kH));
        filter->ProcessLines(&out);
        filter->Finish();
    };
    // The first run of a fresh filter pays for what it keeps between runs (buffers, the region map).
    const double first = SecondsPerRun(run, 1);
    const double later = SecondsPerRun(run, runs);
    std::printf("%-34s %8.1f MP/s  (%.3f s; first run %.3f s)\n", label, MegapixelsPerSecond(later), later,
                first);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) gOnly = argv[1];
    KelImage input(kW, kH, PF_ARGB32), output(kW, kH, PF_ARGB32);
    MakePicture(input);
    std::printf("%u x %u picture\n", kW, kH);
    BenchFilter("Original", Mer_None::FilterDescriptionText, Mer_None::Factory, input, output, nullptr, 5);
    BenchFilter("Canvas", Mer_Canvas::FilterDescriptionText, Mer_Canvas::Factory, input, output, nullptr, 5);
    BenchFilter("Gather (defaults)", FilterGather::FilterDescriptionText, FilterGather::Factory, input,
                output, nullptr, 2);
    BenchFilter("Gather (Flow 5, Sort by Lightness)", FilterGather::FilterDescriptionText,
                FilterGather::Factory, input, output, "Flow=5\nSort by=Lightness\nLightness=102", 2);
    BenchFilter("Aquarel", FilterUserGather::FilterDescriptionText, FilterUserGather::Factory, input, output,
                nullptr, 2);
    BenchFilter("Embroidery", FilterUserPixelPlot::FilterDescriptionText, FilterUserPixelPlot::Factory, input,
                output, nullptr, 3);
    BenchFilter("Pixel Plot (4 x 4)", FilterPixelPlot::FilterDescriptionText, FilterPixelPlot::Factory, input,
                output, nullptr, 3);
    BenchFilter("Pixel Plot (32 x 32)", FilterPixelPlot::FilterDescriptionText, FilterPixelPlot::Factory,
                input, output, "Radius X=32\nRadius Y=32", 3);
    // The first run builds the region map, the later ones reuse it.
    BenchFilter("Crystallize (5000 regions)", FilterPixelCrystalize::FilterDescriptionText,
                FilterPixelCrystalize::Factory, input, output, nullptr, 3);
    BenchFilter("Crystallize (100 regions)", FilterPixelCrystalize::FilterDescriptionText,
                FilterPixelCrystalize::Factory, input, output, "Regions=100", 3);

    std::vector<u8> mask(kW);
    std::mt19937 rng(2);
    for (u8& m : mask) m = u8(rng());
    if (gOnly && !std::strstr("BlendLineMask", gOnly)) return 0;
    for (int mode : {BLEND_NORMAL, BLEND_MULTIPLY, BLEND_OVERLAY, BLEND_SOFT_LIGHT}) {
        const double s = SecondsPerRun(
            [&] {
                for (u32 y = 0; y < kH; y++)
                    BlendLineMask(reinterpret_cast<const u32*>(input.Row(i32(y))),
                                  reinterpret_cast<const u32*>(input.Row(i32(kH - 1 - y))),
                                  reinterpret_cast<u32*>(output.Row(i32(y))), kW, mode, mask.data());
            },
            5);
        std::printf("BlendLineMask %-20s %8.1f MP/s\n", BlendModeNames[mode], MegapixelsPerSecond(s));
    }
    return 0;
}
