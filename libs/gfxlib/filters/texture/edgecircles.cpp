/*
 * Measures a brightness gradient on a grid over the copied input and draws circles on a separate
 * canvas. Because the gradient and colour come from the copy, earlier circles do not influence
 * later ones. The gradient's magnitude decides whether a circle is drawn and, depending on the
 * settings, its radius and alpha. The canvas is written to the target once the scan ends,
 * including after a cancel.
 */
#include "gfxlib/filters/texture/edgecircles.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/canvaswrite.h"
#include "gfxlib/filters/common/pixelmath.h"
#include "gfxlib/filters/common/rectpixels.h"
#include "image/drawmode.h"

#include <cmath>
#include <vector>

// clang-format off
const char Tal_EdgeCircles::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5335")
    FILTER_RECORD_ENTRY("name", "_EdgeCircles")
    FILTER_RECORD_ENTRY("params",
        "int Threshold; min=0; max=255; def=16;"
        "pct Edge strength matters; def=0;"
        "bool Move away; def=0;"
        "bool Radius affects alpha; def=1;"
        "int Radius; min=1; max=100; def=10;"
        "pct Circle alpha; def=100;"
        "int Detail; min=1; max=4; def=3;");
// clang-format on

namespace {

struct EdgeCirclesSettings {
    int threshold = 0;
    int radius = 1;
    double strengthMatters = 0; // 0 .. 1
    bool radiusAffectsAlpha = false;
    bool moveAway = false;
    double circleAlpha = 0; // 0 .. 1
    int step = 1;
};

EdgeCirclesSettings ReadSettings(FilterParams& p) {
    EdgeCirclesSettings s;
    s.threshold = p.GetIntByName(Tal_EdgeCircles::kThreshold, 0);
    s.radius = p.GetIntByName(Tal_EdgeCircles::kRadius, 0);
    s.strengthMatters = p.GetIntByName(Tal_EdgeCircles::kEdgeStrengthMatters, 0) / 100.0;
    s.radiusAffectsAlpha = p.GetIntByName(Tal_EdgeCircles::kRadiusAffectsAlpha, 0) != 0;
    s.moveAway = p.GetIntByName(Tal_EdgeCircles::kMoveAway, 0) != 0;
    s.circleAlpha = p.GetIntByName(Tal_EdgeCircles::kCircleAlpha, 0) / 100.0;
    // Detail 1 to 4 becomes a grid step of 4 to 1, so more detail means denser circles; the
    // default 3 samples every second pixel. Detail must stay below 5, because the scan advances by
    // this step and needs at least 1.
    s.step = 5 - p.GetIntByName(Tal_EdgeCircles::kDetail, 0);
    return s;
}

constexpr DrawMode kCircleMode = DM_SRC_ALPHA | DM_ANTIALIAS;

} // namespace

void Tal_EdgeCircles::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host) return;
    const EdgeCirclesSettings s = ReadSettings(*host->params);
    const int w = rect.w, h = rect.h;
    std::vector<u32> p;
    if (!ReadRectPixels(in, rect, this, p) || !MakeCanvas(canvas_, p.data(), w, h)) return;
    const int R = s.radius;
    const double esm = s.strengthMatters;
    // Stopping before the last row and column keeps the row below and the pixel to the right
    // inside the array.
    for (int y = 0; y < h - 1; y += s.step) {
        host->Progress(float(y) / float(h), y);
        if (host->MustCancel()) break;
        const u32* row = &p[size_t(y) * size_t(w)];
        const u32* next = row + w;
        for (int x = 0; x < w - 1; x += s.step) {
            const int a00 = Luma3(row[x]), a10 = Luma3(row[x + 1]);
            const int a01 = Luma3(next[x]), a11 = Luma3(next[x + 1]);
            // gx adds the horizontal differences of two rows and so spans -510 to 510, while gy is
            // a single difference within 255. The magnitude can therefore reach about 570, not
            // 255.
            const int gx = a10 - a00 + a11 - a01, gy = a11 - a10;
            const float m = std::sqrt(float(gx * gx + gy * gy));
            double alpha = s.circleAlpha;
            if (s.radiusAffectsAlpha) {
                // A magnitude of 250 gives half of Circle alpha. Magnitudes can exceed 500, so the
                // clamp below is needed to keep the alpha byte from overflowing.
                alpha = m / 500 * s.circleAlpha;
                alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
            }
            const u32 colour = (row[x] & 0xFFFFFFu) | u32(alpha * 255) << 24;
            // Mixes a radius proportional to the gradient with the fixed one. With R 10, m 51 and
            // esm 0.5 it is 1 + 5 = 6. At esm 1 a magnitude above 255 gives a circle larger than
            // R.
            const double r = R * m / 255 * esm + R * (1 - esm);
            if (!s.moveAway) {
                if (m > float(s.threshold))
                    canvas_.DrawCircle(float(x), float(y), float(r), colour, kCircleMode);
            } else {
                // The small addend keeps the divisions below defined on flat areas. It also lets a
                // flat pixel pass a threshold of 0 here, which the strict test on m in the other
                // branch does not.
                const double d = m + 1e-7;
                if (d > s.threshold) {
                    const double angle = std::atan2(double(gy), double(gx));
                    const double ux = gx / d, uy = gy / d;
                    canvas_.DrawCircle(float(x + r * ux * std::cos(angle)),
                                       float(y + r * uy * std::sin(angle)), float(r), colour, kCircleMode);
                }
            }
        }
    }
    WriteCanvasOpaque(canvas_, rect, target);
}
