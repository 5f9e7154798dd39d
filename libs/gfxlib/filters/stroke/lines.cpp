/*
 * Draws on a private canvas and copies it to the target only at the end. Render first fills the
 * canvas with the input mixed with the background, then walks the grid with CellSpiral and lets
 * DrawCell lay the strokes of each cell. Colours are always sampled from the input, not from the
 * canvas, so the visiting order decides only which stroke lies on top.
 */
#include "gfxlib/filters/stroke/lines.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/fadingline.h"
#include "gfxlib/filters/common/rectpixels.h"
#include "gfxlib/filters/stroke/cellspiral.h"

#include <cmath>

// clang-format off
const char FilterLines::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x100A")
    FILTER_RECORD_ENTRY("name", "Lines")
    FILTER_RECORD_ENTRY("params",
        "color Background; def=#808080;"
        "angle Rotation; def=0;"
        "int Length; min=10; max=1000; def=100;"
        "int Grid; min=5; max=100; def=30;"
        "pct Background opacity; def=50; translate=0;"
        "opt Style; items=Solid|Smear|Fade|Soft;");
// clang-format on

namespace {

// One step of a colour's byte around the wheel.
constexpr double kColourAngle = 0.02454369260617026;
// How often the stroke loop asks for a cancel between its progress reports: a thousand strokes of
// the longest kind take about a millisecond.
constexpr unsigned kCancelCells = 1024;

// Lengths are in pixels and the rotation in radians, already converted from the parameters.
struct Settings {
    u32 background;
    double grid, length;
    float rotation;
    int style;
    u32 opacity; // 0 .. 256
};

// (p * (256 - o) + bg * o) >> 8 on every channel; two channels per multiply, none can carry.
void MixRow(const u32* in, u32* out, int w, u32 bg, u32 o) {
    // The two weights add up to 256, so a channel's sum is at most 255 x 256 and fits its 16 bits.
    // This needs o <= 256, or keep would wrap. With p = 200, bg = 128 and o = 128 the result is
    // (25600 + 16384) >> 8 = 164.
    const u32 keep = 256 - o;
    const u32 bgRb = (bg & 0xFF00FFu) * o, bgAg = ((bg >> 8) & 0xFF00FFu) * o;
    for (int x = 0; x < w; x++) {
        const u32 p = in[x];
        const u32 rb = (((p & 0xFF00FFu) * keep + bgRb) >> 8) & 0xFF00FFu;
        // Alpha and green were shifted down before the multiply, so their products already end in
        // the right bytes and need only the mask.
        const u32 ag = (((p >> 8) & 0xFF00FFu) * keep + bgAg) & 0xFF00FF00u;
        out[x] = rb | ag;
    }
}

void DrawCell(KelImage& canvas, ImageAccessor* in, const IntRect& rect, const Settings& s, int cx, int cy) {
    const double px = s.grid * cx, py = s.grid * cy;
    const int ix = int(px), iy = int(py);
    const u32 c = GetPixelValue(in, rect.x + ix, rect.y + iy);
    // The position is part of the sum, so strokes turn even across a flat colour: one pixel
    // further adds one step, and 256 steps make a full turn.
    const int sum = int((c >> 16) & 255) + int((c >> 8) & 255) + int(c & 255) + ix + iy;
    const double a = sum * kColourAngle + double(s.rotation);
    const double dx = std::cos(a) * s.length, dy = std::sin(a) * s.length;
    // The length is measured from the cell's point to each end, so a whole stroke is about twice
    // as long. Ends drop their fractions: px = 10.5 and dx = 4.2 give 6 and 14.
    const double x1 = std::trunc(px - dx), y1 = std::trunc(py - dy);
    const double x2 = std::trunc(px + dx), y2 = std::trunc(py + dy);
    // Same colour with full and with zero alpha, so a fade between them changes only the opacity.
    const u32 c1 = c | 0xFF000000u, c0 = c & 0xFFFFFFu;
    switch (s.style) {
    case FilterLines::Solid:
        DrawFadingLine(canvas, x1, y1, x2, y2, c1, c1);
        break;
    case FilterLines::Smear:
        DrawFadingLine(canvas, x1, y1, x2, y2, c1, c0);
        break;
    case FilterLines::Fade:
        // Two lines from the cell's point outward, so the stroke is strongest in its middle, where
        // Smear starts at one end.
        DrawFadingLine(canvas, ix, iy, x1, y1, c1, c0);
        DrawFadingLine(canvas, ix, iy, x2, y2, c1, c0);
        break;
    case FilterLines::Soft: {
        // Each half fades toward the input's colour at its own end rather than keeping the cell's
        // colour.
        const u32 s1 = GetPixelValue(in, rect.x + x1, rect.y + y1);
        const u32 s2 = GetPixelValue(in, rect.x + x2, rect.y + y2);
        DrawFadingLine(canvas, ix, iy, x1, y1, c1, s1 & 0xFFFFFFu);
        DrawFadingLine(canvas, ix, iy, x2, y2, c1, s2 & 0xFFFFFFu);
        break;
    }
    default:
        break;
    }
}

} // namespace

void FilterLines::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || rect.w <= 0 || rect.h <= 0) return;
    FilterParams& params = *host->params;
    Settings s;
    s.background = u32(params.GetIntByName(kBackground, 0));
    // Grid and Length are in tenths of a pixel: 30 puts the cells 3 pixels apart.
    s.grid = 0.1 * params.GetIntByName(kGrid, 0);
    s.rotation = float((180 - params.GetIntByName(kRotation, 0)) * M_PI / 180);
    s.length = 0.1 * params.GetIntByName(kLength, 0);
    s.style = params.GetIntByName(kStyle, 0);
    s.opacity = u32(params.GetIntByName(kBackgroundOpacity, 256));
    const int w = rect.w, h = rect.h;

    canvas_.format = PF_ARGB32;
    if (!canvas_.CreateSameFormat(u32(w), u32(h))) return;
    for (int y = 0; y < h; y++) {
        const u8* line = in->GetLinePtr(rect.x, rect.y + y, w, this);
        if (!line) return;
        MixRow(reinterpret_cast<const u32*>(line), reinterpret_cast<u32*>(canvas_.Row(y)), w, s.background,
               s.opacity);
    }

    // A grid without a column or a row lays no stroke, and its cell count divides nothing.
    const int cols = int((w - 0.1) / s.grid), rows = int((h - 0.1) / s.grid);
    // A negative count must become 0 before the cast, which would otherwise turn it into a huge
    // number.
    const u64 cells = u64(cols > 0 ? cols : 0) * u64(rows > 0 ? rows : 0);
    u64 counter = 0, reported = 0;
    unsigned sinceAsked = 0;
    for (CellSpiral spiral(cols, rows); !spiral.Done(); spiral.Next()) {
        DrawCell(canvas_, in, rect, s, spiral.X(), spiral.Y());
        // Progress moves in 600 steps whatever the number of cells: with 1000 cells the second
        // stroke makes 1200 / 1000 = 1 and reports. Drawing takes the first 0.9 of the progress,
        // writing the rest.
        counter += 600;
        const u64 step = counter / cells;
        if (step > reported) {
            reported = step;
            host->Progress(float(0.9 * double(step) / 600.0), 0);
            sinceAsked = 0;
            // A cancel while drawing leaves the target untouched; one in the output loop keeps the
            // rows already written.
            if (host->MustCancel()) return;
        } else if (++sinceAsked == kCancelCells) {
            sinceAsked = 0;
            if (host->MustCancel()) return;
        }
    }

    for (int y = 0; y < h; y++) {
        host->Progress(float(0.9 + 0.1 * y / h), rect.y + y);
        if (host->MustCancel()) break;
        u32* out = reinterpret_cast<u32*>(target->GetWriteLine(rect.x, rect.y + y, w));
        if (!out) return;
        const u32* src = reinterpret_cast<const u32*>(canvas_.Row(y));
        // MixRow blends the top byte as well, so the canvas may hold a lower alpha; the output is
        // forced opaque.
        for (int x = 0; x < w; x++) out[x] = src[x] | 0xFF000000u;
        target->FlushWrite();
    }
}
