#include "gfxlib/filters/distort/kaleido.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"

#include <cmath>
#include <vector>

// clang-format off
const char FilterKaleido::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1034")
    FILTER_RECORD_ENTRY("name", "Geo Kaleidoscope")
    FILTER_RECORD_ENTRY("params",
        "int Depth; min=0; max=1000; def=200;"
        "int Tile; min=0; max=1000; def=100;");
// clang-format on

namespace {

int Wrap(i64 v, int n) {
    const i64 m = v % n;
    return int(m < 0 ? m + n : m);
}

} // namespace

KaleidoSource KaleidoSourceOf(int x, int y, double angleScale, double radiusScale, int W, int H) {
    const double u = std::trunc((std::atan2(double(y), double(x)) + M_PI) / (2 * M_PI) * angleScale);
    // 64 bits: far from the centre of a very large picture the square would not fit 32.
    const i64 d2 = i64(x) * x + i64(y) * y;
    const double r = std::trunc(std::sqrt(double(d2)) * radiusScale);
    return {Wrap(i64(u), W), Wrap(i64(r), H)};
}

void FilterKaleido::GetInputRect(IntRect* inputRect, int input) {
    ImageAccessor* in = GetInput(input);
    if (!in) return;
    *inputRect = IntRect(0, 0, in->GetWidth(), in->GetHeight());
}

void FilterKaleido::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host) return;
    const int W = in->GetWidth(), H = in->GetHeight();
    if (W <= 0 || H <= 0 || rect.w <= 0 || rect.h <= 0) return;
    const double depth = host->params->GetDoubleByName(kDepth, 0.0);
    const double tile = host->params->GetDoubleByName(kTile, 0.0);
    const double radiusScale = H * depth * 3e-5 + 0.1;
    const double angleScale = (tile * 0.035 + 1.0) * W;
    u8** lines = in->GetLines(IntRect(0, 0, W, H), this);
    if (!lines) return;
    const int cx = W / 2, cy = H / 2;
    // Neighbouring output pixels read far-apart rows (Depth stretches the distance), so nearly every
    // read misses the caches. The sources of a row are found first and then read in one tight loop,
    // where many reads can be on their way at once.
    std::vector<const u32*> from(static_cast<size_t>(rect.w));
    for (int yy = rect.y; yy < rect.y + rect.h; yy++) {
        if (host->MustCancel()) break;
        const int y = yy - cy;
        for (int i = 0; i < rect.w; i++) {
            const KaleidoSource s = KaleidoSourceOf(rect.x + i - cx, y, angleScale, radiusScale, W, H);
            from[size_t(i)] = reinterpret_cast<const u32*>(lines[s.row]) + s.column;
        }
        u32* out = reinterpret_cast<u32*>(target->GetWriteLine(rect.x, yy, rect.w));
        if (!out) return;
        for (int i = 0; i < rect.w; i++) out[i] = *from[size_t(i)];
        target->FlushWrite();
    }
}
