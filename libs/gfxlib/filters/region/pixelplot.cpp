/*
 * Draws the picture as shaded cells, working down it in bands one cell high. GetInputRect and
 * Render both read the parameters afresh and round the size up in the same way, so the input asked
 * for covers whole cells. PixelPlotCells does the pixel work on a shared band buffer, and Render
 * copies each finished row to the target.
 */
#include "gfxlib/filters/region/pixelplot.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/region/pixelplotcells.h"

#include <vector>

// clang-format off
const char FilterPixelPlot::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x100E")
    FILTER_RECORD_ENTRY("name", "Pixel Plot")
    FILTER_RECORD_ENTRY("params",
        "int Radius X; min=1; max=32; def=4;"
        "int Radius Y; min=1; max=32; def=4;"
        "double Multiply; min=0.1; max=8; def=1;"
        "double Add; min=-256; max=256; def=0;");
// clang-format on

namespace {

PixelPlotSettings ReadSettings(FilterParams& p) {
    PixelPlotSettings s;
    s.radiusX = p.GetIntByName(FilterPixelPlot::kRadiusX, 0);
    s.radiusY = p.GetIntByName(FilterPixelPlot::kRadiusY, 0);
    s.multiply = p.GetDoubleByName(FilterPixelPlot::kMultiply, 0);
    s.add = p.GetDoubleByName(FilterPixelPlot::kAdd, 0);
    return s;
}

// The next multiple of step: 10 with step 4 gives 13 / 4 * 4 = 12, and 12 stays 12. A step of 0 or
// less returns the size unchanged, which also avoids a division by zero.
int RoundUp(int v, int step) {
    return step > 0 ? (v + step - 1) / step * step : v;
}

} // namespace

void FilterPixelPlot::GetInputRect(IntRect* inputRect, int input) {
    (void)input;
    if (!host) return;
    const PixelPlotSettings s = ReadSettings(*host->params);
    inputRect->w = RoundUp(inputRect->w, s.radiusX);
    inputRect->h = RoundUp(inputRect->h, s.radiusY);
}

void FilterPixelPlot::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || rect.w <= 0 || rect.h <= 0) return;
    const PixelPlotSettings s = ReadSettings(*host->params);
    // With a radiusY of 0 the band loop below would never advance.
    if (s.radiusX < 1 || s.radiusY < 1) return;

    const IntRect wanted(rect.x, rect.y, RoundUp(rect.w, s.radiusX), RoundUp(rect.h, s.radiusY));
    u8** lines = in->GetLines(wanted, this);
    if (!lines) return;
    const PixelPlotCells cells(s);
    const int w = rect.w, h = rect.h;
    std::vector<u32> band(size_t(w) * size_t(s.radiusY));
    std::vector<u32*> bandRows(size_t(s.radiusY));
    for (int j = 0; j < s.radiusY; j++) bandRows[size_t(j)] = &band[size_t(j) * size_t(w)];
    for (int y0 = 0; y0 < h; y0 += s.radiusY) {
        if (host->MustCancel()) return;
        // The last band may be shorter: h = 10 and radiusY = 4 give heights 4, 4 and 2.
        const int ch = s.radiusY < h - y0 ? s.radiusY : h - y0;
        cells.RenderBand(lines + y0, w, ch, bandRows.data());
        for (int j = 0; j < ch; j++) target->WriteLine(rect.x, rect.y + y0 + j, w, bandRows[size_t(j)]);
    }
}
