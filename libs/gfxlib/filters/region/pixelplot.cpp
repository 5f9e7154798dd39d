#include "gfxlib/filters/pixelplot.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filters/pixelplotcells.h"

#include <vector>

const char FilterPixelPlot::FilterDescriptionText[] = "\x01id\x02"
                                                      "0x100E"
                                                      "\x01name\x02"
                                                      "Pixel Plot"
                                                      "\x01params\x02"
                                                      "int Radius X; min=1; max=32; def=4;"
                                                      "int Radius Y; min=1; max=32; def=4;"
                                                      "double Multiply; min=0.1; max=8; def=1;"
                                                      "double Add; min=-256; max=256; def=0;";

namespace {

int RoundUp(int v, int step) {
    return step > 0 ? (v + step - 1) / step * step : v;
}

} // namespace

void FilterPixelPlot::GetInputRect(IntRect* inputRect, int input) {
    (void)input;
    if (!host) return;
    inputRect->w = RoundUp(inputRect->w, host->params->GetIntByName("Radius X", 0));
    inputRect->h = RoundUp(inputRect->h, host->params->GetIntByName("Radius Y", 0));
}

void FilterPixelPlot::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || rect.w <= 0 || rect.h <= 0) return;
    FilterParams& p = *host->params;
    PixelPlotSettings s;
    s.radiusX = p.GetIntByName("Radius X", 0);
    s.radiusY = p.GetIntByName("Radius Y", 0);
    s.multiply = p.GetDoubleByName("Multiply", 0);
    s.add = p.GetDoubleByName("Add", 0);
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
        const int ch = s.radiusY < h - y0 ? s.radiusY : h - y0;
        cells.RenderBand(lines + y0, w, ch, bandRows.data());
        for (int j = 0; j < ch; j++) target->WriteLine(rect.x, rect.y + y0 + j, w, bandRows[size_t(j)]);
    }
}
