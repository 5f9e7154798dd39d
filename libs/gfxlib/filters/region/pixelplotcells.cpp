/*
 * Turns each cell of the input into a bead of one hue and saturation whose brightness depends on
 * the distance from the centre. The constructor works out once what all cells share: the distinct
 * distances, each pixel's index into them, and the byte scaling table. RenderBand then averages a
 * cell, computes one colour per distinct distance and paints the pixels by index.
 */
#include "gfxlib/filters/region/pixelplotcells.h"

#include "image/colormodels.h"

#include <cmath>
#include <vector>

PixelPlotCells::PixelPlotCells(const PixelPlotSettings& s) : s_(s) {
    if (s_.radiusX < 1) s_.radiusX = 1;
    if (s_.radiusY < 1) s_.radiusY = 1;
    const int rx = s_.radiusX, ry = s_.radiusY;
    shape_.resize(size_t(rx) * ry);
    for (int j = 0; j < ry; j++) {
        // The factor 3 / ry makes a cell span 3 units whatever its size: ry = 4 gives -1.5, -0.75,
        // 0 and 0.75.
        const double dy = (j - 0.5 * ry) * 3 / ry;
        for (int i = 0; i < rx; i++) {
            const double dx = (i - 0.5 * rx) * 3 / rx;
            const double d = std::sqrt(dx * dx + dy * dy) + 0.45;
            // Equal values only, so a shared colour is exactly the colour of each of its pixels.
            size_t k = 0;
            while (k < distances_.size() && distances_[k] != d) k++;
            if (k == distances_.size()) distances_.push_back(d);
            shape_[size_t(j) * rx + i] = u32(k);
        }
    }
    for (int b = 0; b < 256; b++) {
        const double v = s_.multiply * b + s_.add;
        scale_[b] = u8(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

void PixelPlotCells::RenderBand(const u8* const* in, int w, int ch, u32* const* out) const {
    const int rx = s_.radiusX;
    if (ch > s_.radiusY) ch = s_.radiusY;
    std::vector<u32> colours(distances_.size());
    for (int x0 = 0; x0 < w; x0 += rx) {
        const int cw = rx < w - x0 ? rx : w - x0;
        u32 sum[4] = {0, 0, 0, 0};
        for (int j = 0; j < ch; j++) {
            const u8* p = in[j] + size_t(x0) * 4;
            for (int i = 0; i < cw * 4; i += 4) {
                sum[0] += p[i];
                sum[1] += p[i + 1];
                sum[2] += p[i + 2];
                sum[3] += p[i + 3];
            }
        }
        // A 16.16 reciprocal, so the products stay within 65536 * 255 and fit 32 bits. It
        // truncates: three bytes of 255 give (21845 * 765) >> 16 = 254. ch must be at least 1.
        const u32 q = 65536u / u32(cw * ch);
        u32 m[4];
        for (int c = 0; c < 4; c++) m[c] = (q * sum[c]) >> 16;
        // Bytes in memory order: blue, green, red, alpha. The mean brightness counts alpha as well.
        const int mean = int((m[0] + m[1] + m[2] + m[3]) / 4);
        // The brightness is mean at distance 1 and moves toward edge as the distance shrinks. Mean
        // 200 gives edge 228, so distance 0.45 yields 215 and distance 2.57 yields 156.
        const int edge = (mean >> 1) + 128;
        const u32 hs = ARGBToHSV(m[2] << 16 | m[1] << 8 | m[0]) & 0x00FFFF00u;
        // The input's alpha is not carried over: each pixel gets the scaled value of a zero byte,
        // which is Add clamped to 0 .. 255.
        const u32 alpha = u32(scale_[0]) << 24;
        for (size_t k = 0; k < distances_.size(); k++) {
            const double d = distances_[k];
            const int t = int(float(mean * d + edge * (1 - d)));
            const u32 val = u32(t < 0 ? 0 : t > 255 ? 255 : t);
            const u32 rgb = HSVToARGB(hs | val);
            colours[k] = alpha | u32(scale_[(rgb >> 16) & 255]) << 16 | u32(scale_[(rgb >> 8) & 255]) << 8 |
                         scale_[rgb & 255];
        }
        for (int j = 0; j < ch; j++) {
            const u32* shape = &shape_[size_t(j) * rx];
            u32* o = out[j] + x0;
            for (int i = 0; i < cw; i++) o[i] = colours[shape[i]];
        }
    }
}
