// The pixel-plot cells written the plain way, every pixel's distance, value and scaling worked out on
// the spot: the reference for the fast form.
#pragma once

#include "gfxlib/filters/region/pixelplotcells.h"
#include "image/colormodels.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Draws each cell as a bead in the hue and saturation of the cell's mean colour, its brightness
// falling from the centre before scaling. Cells at the right and bottom edges may be cut short and
// average only the pixels they have.
inline std::vector<u32> PlainPixelPlot(const std::vector<u32>& in, int w, int h, const PixelPlotSettings& s) {
    const int rx = s.radiusX, ry = s.radiusY;
    std::vector<u32> out(size_t(w) * h, 0x12345678u);
    for (int y0 = 0; y0 < h; y0 += ry) {
        for (int x0 = 0; x0 < w; x0 += rx) {
            const int cw = std::min(rx, w - x0), ch = std::min(ry, h - y0);
            // Both divisions truncate: an all-white 3 by 3 cell gives 7281 * 2295 >> 16 = 254, not
            // 255.
            const int q = 65536 / (cw * ch);
            int meanc[4];
            for (int c = 0; c < 4; c++) {
                int sum = 0;
                for (int j = 0; j < ch; j++)
                    for (int i = 0; i < cw; i++) sum += (in[size_t(y0 + j) * w + x0 + i] >> (8 * c)) & 255;
                meanc[c] = (q * sum) >> 16;
            }
            const int mean = (meanc[0] + meanc[1] + meanc[2] + meanc[3]) / 4;
            const int edge = (mean >> 1) + 128;
            const u32 hs = ARGBToHSV(u32(meanc[2]) << 16 | u32(meanc[1]) << 8 | u32(meanc[0])) & 0x00FFFF00u;
            for (int j = 0; j < ch; j++) {
                // Divides by the full ry even in a cut cell, so the bead keeps the centre of a
                // whole one.
                const double dy = (j - 0.5 * ry) * 3 / ry;
                for (int i = 0; i < cw; i++) {
                    const double dx = (i - 0.5 * rx) * 3 / rx;
                    const double d = std::sqrt(dx * dx + dy * dy) + 0.45;
                    // A d above 1 goes darker than the mean: mean 128 has edge 192, so the centre
                    // gets 163 and the top left corner of a 4 by 4 cell, with d about 2.57, gets
                    // 27.
                    float v = float(mean * d + edge * (1 - d));
                    const int val = std::clamp(int(v), 0, 255);
                    const u32 rgb = HSVToARGB(hs | u32(val));
                    u32 o = 0;
                    for (int c = 0; c < 4; c++) {
                        const double b = s.multiply * ((rgb >> (8 * c)) & 255) + s.add;
                        o |= u32(std::clamp(b, 0.0, 255.0)) << (8 * c);
                    }
                    out[size_t(y0 + j) * w + x0 + i] = o;
                }
            }
        }
    }
    return out;
}
