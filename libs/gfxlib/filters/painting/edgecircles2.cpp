/*
 * Draws circle outlines over the picture wherever a 2 x 2 block shows a moderate brightness
 * gradient. Render reads the input, sets up canvas_ from it, walks the blocks in scan order and
 * lets rings_ draw, then writes the canvas to the target. Later rings are drawn after earlier ones
 * on the same canvas, so the scan order matters where they overlap.
 */
#include "gfxlib/filters/painting/edgecircles2.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/canvaswrite.h"
#include "gfxlib/filters/common/pixelmath.h"
#include "gfxlib/filters/common/rectpixels.h"

#include <cmath>
#include <vector>

// clang-format off
const char Tal_EdgeCircles2::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5336")
    FILTER_RECORD_ENTRY("name", "_EdgeCircles2")
    FILTER_RECORD_ENTRY("params",
        "int Threshold; min=0; max=255; def=64;"
        "int Radius; min=1; max=100; def=10;");
// clang-format on

void Tal_EdgeCircles2::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host) return;
    const int threshold = host->params->GetIntByName(kThreshold, 0);
    const int radius = host->params->GetIntByName(kRadius, 0);
    const int w = rect.w, h = rect.h;
    std::vector<u32> p;
    // If either step fails, the target gets no write at all.
    if (!ReadRectPixels(in, rect, this, p) || !MakeCanvas(canvas_, p.data(), w, h)) return;
    const float t = float(threshold);
    // Stopping short of the last row and column keeps the 2 x 2 block inside the array, so a
    // picture one pixel wide or high gets no rings.
    for (int y = 0; y < h - 1; y += 2) {
        host->Progress(float(y) / float(h), y);
        if (host->MustCancel()) break;
        const u32* row = &p[size_t(y) * size_t(w)];
        const u32* next = row + w;
        for (int x = 0; x < w - 1; x += 2) {
            const int a00 = Luma3(row[x]), a10 = Luma3(row[x + 1]);
            const int a01 = Luma3(next[x]), a11 = Luma3(next[x + 1]);
            const int gx = a10 - a00 + a11 - a01, gy = a11 - a10;
            // Two left pixels of luma 100 beside two of 120 give gx = 40, gy = 0 and m = 40. That
            // passes a threshold of 64, and radius 10 then draws a ring of 10 * 40 / 255, about
            // 1.6 pixels. A threshold of 4 or less draws nothing.
            const float m = std::sqrt(float(gx * gx + gy * gy));
            if (m > 4.0f && t > m)
                rings_.Draw(canvas_, float(x), float(y), float(radius) * m / 255.0f, row[x]);
        }
    }
    WriteCanvasOpaque(canvas_, rect, target);
}
