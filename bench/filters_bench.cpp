// Speed of every filter of the catalogue over a 4000 x 3000 picture, run the way the engine runs them
// (whole rectangle, line by line into an output image), and of BlendLineMask, the compositing row.
// The picture is smooth with fine noise, closer to a photograph than pure noise, which matters for
// the gather and the region growth. Megapixels per second. An argument keeps only the lines whose
// label holds it.
#include "benchutil.h"
#include "gfxlib/accessorkelimage.h"
#include "gfxlib/blend.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/catalogue.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr u32 kW = 4000, kH = 3000;

// Settings besides the defaults that cost differently: a filter is timed once with its defaults and
// once with each of these.
struct ExtraSettings {
    i32 id;
    const char* settings;
};

const ExtraSettings kExtraSettings[] = {
    {0x100D, "Flow=5\nSort by=Lightness\nLightness=102"},
    {0x100E, "Radius X=32\nRadius Y=32"},
    // Few regions grow for many rings.
    {0x100C, "Regions=100"},
    // The blur and the sharpening at the radius of the speed comparisons, and at their widest.
    {0x9320, "Radius=10"},
    {0x9320, "Radius=100"},
    {0x9330, "Radius=10"},
    {0x9728, "Radius=5"},
    {0x9720, "Radius=5"},
    {0x9710, "Radius=5"},
    {0x9710, "Radius=20"},
    // No shift at all, and the widest: the shifted reads are what the bump pattern costs.
    {0x1A4B8, "Corrosion=0"},
    {0x1A4B8, "Corrosion=100"},
    // Sparkle's largest sprites and widest blur.
    {0x1A420, "Brightness=200\nRadius=60\nDiffusion=50"},
    // The widest rank disc and rings of the oil painting, the widest spots of the impressionism.
    {0x5350, "Precision=0\nBrush size=100"},
    {0x5360, "Spot size=100"},
    // The distortions at their strongest, where neighbouring output pixels read far-apart sources.
    {0x1A220, "Amount=100"},
    {0x1A230, "Wavelength=1\nAmplitude=100"},
    {0x1A1C8, "Strength=100"},
    // The box blurs and the glow should cost the same at every strength.
    {0x1A410, "Strength=4"},
    {0x1A410, "Strength=100"},
    {0x1A418, "Strength=4"},
    {0x1A418, "Strength=100"},
    {0x1A370, "Diffusion=0"},
    {0x1A370, "Strength=100\nDiffusion=100"},
    // The scatter filters at their widest, and Fuzzy smooth with the most samples.
    {0x1A110, "Radius=50"},
    {0x1A120, "Radius=50\nSmoothness=50"},
    // The strokes: the dearest presets (the lowest thresholds, the densest grid with the most
    // reads) and the heaviest settings of Fur and Glitter; Crayon's heaviest (Grid 5, Length 1000)
    // takes minutes and is left to filterlook.
    {0x5338, "Threshold=9\nLength=8"},
    {0x5338, "Threshold=0\nLength=30"},
    {0x5337, "Threshold=180\nSparkle brightness=25\nLength=24"},
    {0x5337, "Threshold=0\nLength=100"},
    {0x100A, "Rotation=176\nLength=100\nGrid=20\nStyle=Soft"},
    {0x100A, "Rotation=176\nLength=330\nGrid=30\nStyle=Fade"},
    // Kaleidoscope's most scattered reads.
    {0x1034, "Depth=1000\nTile=1000"},
    // The photo shrunk into the frame's hole, and a frame area narrower than the picture.
    {0x9250, "Shrink to fit=80"},
    {0x9250, "Use custom format (for printing)=1\nFrame proportions=3.0|A"},
    // The detail blur's cost grows with its radius: Charcoal's finer presets and Fine sketch's widest.
    {0x100F, "Radius X=22\nRadius Y=22"},
    {0xAF21, "Horizontal Radius=100\nVertical Radius=100"},
    {0x9030, "Thickness=100"},
    // The widest blur of the highlights; the turned cells instead of the ripple.
    {0x5355, "Radius=60"},
    {0x532A, "Distort=0"},
};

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

double Megapixels(double seconds) {
    return bench::MegapixelsPerSecond(double(kW) * kH, seconds);
}

// Only the entries whose label holds this text, when one is given.
const char* gOnly = nullptr;

void BenchFilter(const CatalogueFilter& row, const char* settings, KelImage& input, KelImage& output) {
    const FilterDescription d(row.record);
    char label[96];
    std::snprintf(label, sizeof label, "%s 0x%X", d.name.Text(), unsigned(d.id));
    std::string text = label;
    if (settings) {
        std::string shown = settings;
        for (char& c : shown)
            if (c == '\n') c = ',';
        text += " (" + shown + ")";
    }
    if (gOnly && text.find(gOnly) == std::string::npos) return;
    KelImageAccessor in(&input, 0), out(&output, 0);
    BenchHost host(row.record, &in);
    if (settings) host.params->LoadText(settings);
    std::unique_ptr<GfxFilter> filter(row.factory(&host));
    auto run = [&] {
        filter->Run(IntRect(0, 0, i32(kW), i32(kH)), i32(kW), i32(kH));
        filter->ProcessLines(&out);
        filter->Finish();
    };
    // The first run of a fresh filter pays for what it keeps between runs (buffers, the region map).
    const double first = bench::BestSeconds(run, 1);
    const double later = bench::BestSeconds(run, 2, 1.0);
    std::printf("%-52s %8.1f MP/s  (%.3f s; first run %.3f s)\n", text.c_str(), Megapixels(later), later,
                first);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) gOnly = argv[1];
    KelImage input(kW, kH, PF_ARGB32), output(kW, kH, PF_ARGB32);
    MakePicture(input);
    std::printf("%u x %u picture\n", kW, kH);
    for (const CatalogueFilter& row : FilterCatalogue()) {
        BenchFilter(row, nullptr, input, output);
        const i32 id = FilterDescription(row.record).id;
        for (const ExtraSettings& extra : kExtraSettings)
            if (extra.id == id) BenchFilter(row, extra.settings, input, output);
    }

    if (gOnly && !std::strstr("BlendLineMask", gOnly)) return 0;
    std::vector<u8> mask(kW);
    std::mt19937 rng(2);
    for (u8& m : mask) m = u8(rng());
    for (int mode : {BLEND_NORMAL, BLEND_MULTIPLY, BLEND_OVERLAY, BLEND_SOFT_LIGHT}) {
        const double s = bench::BestSeconds(
            [&] {
                for (u32 y = 0; y < kH; y++)
                    BlendLineMask(reinterpret_cast<const u32*>(input.Row(i32(y))),
                                  reinterpret_cast<const u32*>(input.Row(i32(kH - 1 - y))),
                                  reinterpret_cast<u32*>(output.Row(i32(y))), kW, mode, mask.data());
            },
            5);
        std::printf("BlendLineMask %-20s %8.1f MP/s\n", BlendModeNames[mode], Megapixels(s));
    }
    return 0;
}
