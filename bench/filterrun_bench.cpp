// Filter runs on a 4000 x 3000 picture: one run of "Original" on the worker thread (the cost of the
// thread, the polling and the pull around the filter), a full-size run that also keeps its result,
// a switch back served from the full-size cache, and an 800 x 600 preview served from its cache
// (the blend over the scaled result only).
#include "engine/filters/filtercatalog.h"
#include "engine/filters/filterrun.h"
#include "engine/filters/filterrunevents.h"
#include "gfxlib/blend.h"
#include "image/kelimage.h"

#include <cstdio>
#include <memory>

#include "benchutil.h"

namespace {

using bench::Clock;

double MsSince(Clock::time_point start) {
    return bench::SecondsSince(start) * 1e3;
}

// Builds an opaque gradient: red is the low byte of x, green that of y and blue that of their sum,
// so the channels wrap every 256 pixels. At (300, 10) they are 44, 10 and 54, which packs to
// 0xFF2C0A36.
std::unique_ptr<KelImage> Picture(u32 w, u32 h) {
    auto image = std::make_unique<KelImage>(w, h, PF_ARGB32);
    for (u32 y = 0; y < h; y++) {
        u32* row = reinterpret_cast<u32*>(image->Row(i32(y)));
        for (u32 x = 0; x < w; x++)
            row[x] = 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF);
    }
    return image;
}

// Counts the progress messages and never asks for a cancel, so a timed run is not cut short from
// here.
class QuietEvents : public FilterRunEvents {
public:
    int progressCount = 0;
    void Progress(double) override { progressCount++; }
    bool MustCancel() override { return false; }
};

} // namespace

int main() {
    const u32 w = 4000, h = 3000;
    FilterCatalog catalog;
    QuietEvents events;
    catalog.SetRunEvents(&events);
    const int original = catalog.FindFilter(0x9000);
    // The index serves only this check: the runs below name the filter by its id, and without it
    // their times would mean nothing.
    if (original < 0) {
        std::printf("Original is not registered\n");
        return 1;
    }
    auto source = Picture(w, h);
    auto result = std::make_unique<KelImage>(w, h, PF_ARGB32);
    result->Fill(0xFFFFFFFFu);
    auto filtered = std::make_unique<KelImage>(w, h, PF_ARGB32);
    auto output = std::make_unique<KelImage>(w, h, PF_ARGB32);

    const FilterSetting plain(0x9000, "");
    auto start = Clock::now();
    catalog.RunFilter(plain, source.get(), output.get(), IntRect(0, 0, i32(w), i32(h)));
    double ms = MsSince(start);
    // The count is read before the FilterFull runs, so it covers this single run. The rate takes
    // seconds, hence the division: 60 ms for 12 million pixels gives 200 MP/s.
    std::printf("RunFilter Original %ux%u: %.1f ms (%.0f MP/s), %d progress messages\n", w, h, ms,
                bench::MegapixelsPerSecond(double(w) * h, ms / 1e3), events.progressCount);

    FilterRunImages images;
    images.original = source.get();
    images.result = result.get();
    images.filtered = filtered.get();
    auto scaled = Picture(800, 600);
    auto scaledFiltered = std::make_unique<KelImage>(800, 600, PF_ARGB32);
    auto scaledResult = std::make_unique<KelImage>(800, 600, PF_ARGB32);
    scaledResult->Fill(0xFFFFFFFFu);
    images.scaled = scaled.get();
    images.scaledFiltered = scaledFiltered.get();
    images.scaledResult = scaledResult.get();

    FilterRunner runner;
    runner.SetCatalog(&catalog);
    const int crystallize = catalog.FindFilter(0x100C);
    // Has to differ from plain, so that the next run moves away from it. Without Crystallize the
    // same filter gets another settings text instead, and the printed label changes to match.
    const FilterSetting other(crystallize >= 0 ? 0x100C : 0x9000, crystallize >= 0 ? "Regions=5000" : "x=1");

    start = Clock::now();
    runner.FilterFull(plain, false, images);
    std::printf("FilterFull, run and kept: %.1f ms\n", MsSince(start));
    start = Clock::now();
    runner.FilterFull(other, false, images);
    std::printf("FilterFull, %s: %.1f ms\n", crystallize >= 0 ? "Crystallize" : "Original again",
                MsSince(start));
    // Order matters here: plain was run first and other came in between, so this call measures the
    // return to an earlier setting.
    start = Clock::now();
    runner.FilterFull(plain, false, images);
    std::printf("FilterFull, back from the cache: %.1f ms\n", MsSince(start));

    // Untimed: it prepares the scaled filter result, so the loop below does not pay for it.
    runner.FilterScaled(plain, false, images, BLEND_NORMAL, 100);
    const int rounds = 20;
    start = Clock::now();
    // The filter setting stays the same while the last argument goes from 50 to 69, so no two
    // rounds ask for the same blend.
    for (int i = 0; i < rounds; i++) runner.FilterScaled(plain, false, images, BLEND_MULTIPLY, 50 + i);
    // A mean over the 20 rounds, not a best time: 30 ms in total prints as 1.50.
    std::printf("FilterScaled 800x600 from the cache: %.2f ms\n", MsSince(start) / rounds);
    return 0;
}
