/*
 * Turns the picture into two colours by comparing each cell's brightness value with a rank per
 * pixel. Render widens the output rectangle to whole cells with DitherCellRect, the same widening
 * GetInputRect requests, then works through the cells one band at a time. For each band it first
 * computes one value per cell, then writes the rows that lie in the output. DitherRanks supplies
 * the thresholds, which repeat in every cell.
 */
#include "gfxlib/filters/light/dither.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/pixelmath.h"

#include <cmath>

// clang-format off
const char Tal_Dither::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5331")
    FILTER_RECORD_ENTRY("name", "_Dither")
    FILTER_RECORD_ENTRY("params",
        "opt Dither matrix; items=Horizontal|Vertical|Pyramid; def=0;"
        "color Dark; def=0;"
        "color Light; def=#ffffff;"
        "int Size; min=2; max=20; def=5;");
// clang-format on

std::vector<float> DitherRanks(int matrix, int s) {
    std::vector<float> rank(size_t(s) * size_t(s));
    if (matrix == Tal_Dither::kPyramid) {
        // Along the anti-diagonals from the top-left corner, each from its lowest row up.
        int next = 0;
        // The bounds test skips the parts of a diagonal outside the square. For s = 2 the top row
        // gets ranks 0 and 2, the bottom row 1 and 3.
        for (int d = 0; d <= 2 * (s - 1); d++)
            for (int col = 0, row = d; col <= d; col++, row--)
                if (col < s && row >= 0 && row < s) rank[size_t(col + s * row)] = float(next++);
        return rank;
    }
    // For s = 3, the pixel at row 1, column 2 ranks 5 horizontally and 7 vertically.
    for (int row = 0; row < s; row++)
        for (int col = 0; col < s; col++)
            rank[size_t(col + s * row)] =
                float(matrix == Tal_Dither::kVertical ? row + s * col : col + s * row);
    return rank;
}

IntRect DitherCellRect(const IntRect& r, int s) {
    const float f = float(s);
    // The grid is anchored at the image origin, so separately rendered rectangles share the same
    // cells. Floor also handles negative positions: -3 with s = 5 goes to -5, where integer
    // division would give 0. s must be above 0.
    const int x0 = int(std::floor(float(r.x) / f)) * s, y0 = int(std::floor(float(r.y) / f)) * s;
    const int right = int(std::ceil(float(r.x + r.w) / f)) * s;
    const int bottom = int(std::ceil(float(r.y + r.h) / f)) * s;
    return IntRect(x0, y0, right - x0, bottom - y0);
}

void Tal_Dither::GetInputRect(IntRect* inputRect, int input) {
    (void)input;
    if (!host || !inputRect) return;
    *inputRect = DitherCellRect(*inputRect, host->params->GetIntByName(kSize, 0));
}

void Tal_Dither::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || rect.w <= 0 || rect.h <= 0) return;
    FilterParams& p = *host->params;
    const int s = p.GetIntByName(kSize, 0);
    const std::vector<float> rank = DitherRanks(p.GetIntByName(kMatrix, 0), s);
    const u32 dark = u32(p.GetIntByName(kDark, 0)), light = u32(p.GetIntByName(kLight, 0));
    const IntRect cells = DitherCellRect(rect, s);
    const int dx = rect.x - cells.x;
    const int nc = cells.w / s, bands = cells.h / s;
    const float area = float(s * s);
    // Of each cell of the band: its lightness value; of each output pixel: its cell and column.
    std::vector<float> value(static_cast<size_t>(nc));
    std::vector<int> cellOf(static_cast<size_t>(rect.w)), colOf(static_cast<size_t>(rect.w));
    for (int i = 0; i < rect.w; i++) {
        // With rect.x = 12 and s = 5 the cells start at 10 and dx is 2, so output pixel 4 falls in
        // cell 1, column 1.
        cellOf[size_t(i)] = (dx + i) / s;
        colOf[size_t(i)] = (dx + i) % s;
    }
    for (int band = 0; band < bands; band++) {
        host->Progress(float(band) / float(bands), cells.y + band * s);
        if (host->MustCancel()) break;
        const int bandY = cells.y + band * s;
        u8** lines = in->GetLines(IntRect(cells.x, bandY, cells.w, s), this);
        if (!lines) return;
        for (int c = 0; c < nc; c++) {
            int sum = 0;
            for (int j = 0; j < s; j++) {
                const u32* row = reinterpret_cast<const u32*>(lines[j]) + c * s;
                for (int i = 0; i < s; i++) sum += Luma3(row[i]);
            }
            const float v = float(sum) / 255.0f;
            // Equals area * (mean / 255)^2. For s = 5 and a mean of 127.5, v is 12.5 and the value
            // 6.25, so ranks 0 to 6 turn light. A mean of 255 gives 25, above every rank; 0
            // exceeds none.
            value[size_t(c)] = v * v / area;
        }
        for (int j = 0; j < s; j++) {
            const int yy = bandY + j;
            // The band's rows outside the output only feed the cells' means.
            if (yy < rect.y || yy >= rect.y + rect.h) continue;
            u32* out = reinterpret_cast<u32*>(target->GetWriteLine(rect.x, yy, rect.w));
            if (!out) return;
            const float* rankRow = &rank[size_t(s * j)];
            for (int i = 0; i < rect.w; i++)
                out[i] = value[size_t(cellOf[size_t(i)])] > rankRow[colOf[size_t(i)]] ? light : dark;
            target->FlushWrite();
        }
    }
}
