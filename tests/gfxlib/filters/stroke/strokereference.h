// The stroke filters as described, on whole pictures: every line through the literal fading line
// (KelImage::DrawPixel per pixel), Fur's directions from the C library's own srand/rand, Crayon's
// cells visited ring by ring.
#pragma once

#include "../common/fadingliteral.h"
#include "../filterrun.h"
#include "gfxlib/filters/common/pixelmath.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

// Pixels outside the rectangle keep the run kit's mark: none was written.
inline bool OnlyInsideWritten(const Picture& out, const IntRect& r) {
    // Treats r as half open: with r.x = 3 and r.w = 2, columns 3 and 4 are inside. Inside pixels
    // are not judged, and the first outside pixel that lost the mark ends the scan.
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            if (!inside && out.at(x, y) != 0x5A5A5A5Au) return false;
        }
    return true;
}

// img is a picture-sized ARGB32 image.
inline void Paint(KelImage& img, const Picture& in) {
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) img.SetPixelARGB(x, y, in.at(x, y));
}

// Forces alpha to 255 in the copy, so a comparison sees the colours the lines left and not the
// alpha in img.
inline Picture OpaqueOf(const KelImage& img) {
    Picture out{int(img.width), int(img.height), std::vector<u32>(size_t(img.width) * img.height)};
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) out.at(x, y) = img.GetPixelARGB(x, y) | 0xFF000000u;
    return out;
}

// rows: how many rows of pixels draw before the run stops (all by default).
inline Picture LiteralGlitter(const Picture& in, int threshold, int brightness, int length,
                              int rows = 1 << 30) {
    KelImage img(u32(in.w), u32(in.h), PF_ARGB32);
    Paint(img, in);
    // Both ends are the same white, so the line fades by alpha alone. Brightness 50 gives 12750 /
    // 100 = 127; above 100 the alpha would no longer fit its eight bits.
    const u32 c1 = u32((brightness * 255) / 100) << 24 | 0xFFFFFF, c2 = 0x00FFFFFF;
    for (int y = 0; y < in.h - 1 && y < rows; y++)
        for (int x = 0; x < in.w - 1; x++) {
            // Luma is read from in, so lines already drawn on img never change which pixels start
            // new ones.
            const float l = float(Luma3(in.at(x, y)));
            if (!(l > float(threshold))) continue;
            // Blends from 10 towards length as luma grows: l = 512 with length 50 gives 5 + 25 =
            // 30 pixels along both axes.
            const float d = (1 - l / 1024) * 10 + (l / 1024) * float(length);
            LiteralFadingLine(img, x, y, x + double(d), y + double(d), c1, c2);
            LiteralFadingLine(img, x, y, x - double(d), y - double(d), c1, c2);
            LiteralFadingLine(img, x, y, x - double(d), y + double(d), c1, c2);
            LiteralFadingLine(img, x, y, x + double(d), y - double(d), c1, c2);
        }
    return OpaqueOf(img);
}

inline Picture LiteralFur(const Picture& in, int threshold, int length, u32 brush, int rows = 1 << 30) {
    KelImage img(u32(in.w), u32(in.h), PF_ARGB32);
    Paint(img, in);
    const float t = float(threshold);
    // Reseeding on entry makes repeated calls agree. The sequence is then used up in a fixed
    // order: one number per row, then one per pixel that passes the threshold.
    srand(123123);
    for (int y = 0; y < in.h - 1 && y < rows; y++) {
        const int r1 = rand();
        for (int x = 0; x < in.w - 1; x++) {
            const int a00 = Luma3(in.at(x, y)), a10 = Luma3(in.at(x + 1, y));
            const int a01 = Luma3(in.at(x, y + 1)), a11 = Luma3(in.at(x + 1, y + 1));
            // The 2 x 2 block reaches one pixel right and one down, which is why both loops stop
            // one short of the picture's edge.
            const int gx = a10 - a00 + a11 - a01, gy = a11 - a10;
            const float m = sqrtf(float(gx * gx + gy * gy));
            if (!(m > t)) continue;
            const double angle = atan2(double(gy), double(gx));
            // Alpha ramps up over the 100 units above the threshold: m = t + 50 gives 127, and t +
            // 100 or more gives 255.
            int alpha = m >= t + 100 ? 255 : int((m - t) / 100 * 255);
            alpha &= 255;
            const u32 c1 = u32(alpha) << 24 | (brush & 0xFFFFFF), c2 = 0x00FFFFFF;
            // Drawn after the threshold test. Moving it before the test would shift the random
            // numbers of the pixels that follow.
            const int r2 = rand();
            // Adds in 64 bits and wraps to a signed 32-bit value by hand, since int overflow is
            // undefined. Two draws of 2147483647 give 4294967294, which becomes -2.
            const long long wide = (long long)r1 + r2;
            const int sum = int(wide >= (1LL << 31) ? wide - (1LL << 32) : wide);
            // Single precision is part of the result: from 2^30 up, floats lie 128 apart, so
            // adding an angle of at most pi changes nothing there.
            const float a = float(sum) + float(angle);
            const double s = m * 0.01;
            float dx = float(cos(double(a)) * s), dy = float(sin(double(a)) * s);
            // The four lines below use both signs of dx and dy, so this flip keeps the same set of
            // lines and changes the order they are drawn in.
            if (gx < 0) dx = -dx;
            dx = dx * float(length);
            dy = dy * float(length);
            LiteralFadingLine(img, x, y, x + double(dx), y + double(dy), c1, c2);
            LiteralFadingLine(img, x, y, x - double(dx), y - double(dy), c1, c2);
            LiteralFadingLine(img, x, y, x - double(dx), y + double(dy), c1, c2);
            LiteralFadingLine(img, x, y, x + double(dx), y - double(dy), c1, c2);
        }
    }
    return OpaqueOf(img);
}

// The clockwise spiral as rings: each ring's top row, right column, bottom row and left column.
inline std::vector<std::pair<int, int>> RingOrder(int cols, int rows) {
    // For 3 x 2 cells the order is (0,0) (1,0) (2,0) (2,1) (1,1) (0,1). With no columns or no rows
    // the list stays empty.
    std::vector<std::pair<int, int>> out;
    for (int k = 0; 2 * k < cols && 2 * k < rows; k++) {
        const int x0 = k, y0 = k, x1 = cols - 1 - k, y1 = rows - 1 - k;
        for (int x = x0; x <= x1; x++) out.push_back({x, y0});
        for (int y = y0 + 1; y <= y1; y++) out.push_back({x1, y});
        // A ring one row high has its bottom row equal to its top row; without this test those
        // cells would come twice. The x1 > x0 test does the same for a ring one column wide.
        if (y1 > y0)
            for (int x = x1 - 1; x >= x0; x--) out.push_back({x, y1});
        if (x1 > x0)
            for (int y = y1 - 1; y > y0; y--) out.push_back({x0, y});
    }
    return out;
}

// Reflection about the first and last pixel, the inputs' edge mode.
inline int Mirror(int c, int n) {
    // The period below would be 0 here, and the remainder would divide by it.
    if (n == 1) return 0;
    const int period = 2 * n - 2;
    int p = c % period;
    // The remainder takes the sign of c. For n = 4 the period is 6, so c = -1 becomes 5 and is
    // returned as 1, while c = 4 gives 2.
    if (p < 0) p += period;
    return p >= n ? period - p : p;
}

// Length and grid are in tenths of a pixel, rotation in degrees, and opacity is the background's
// share in percent.
struct CrayonSettings {
    u32 background = 0x808080;
    int rotation = 0, length = 100, grid = 30, opacity = 50, style = 0;
};

// The whole picture in, the rectangle's result out (rect.w x rect.h).
inline Picture LiteralCrayon(const Picture& in, const IntRect& r, const CrayonSettings& s) {
    auto pixel = [&](int x, int y) { return in.at(Mirror(x, in.w), Mirror(y, in.h)); };
    KelImage img(u32(r.w), u32(r.h), PF_ARGB32);
    // Runs from 0 to 256 so the two weights add up to 256. At 50 it is 128, and channels 200 and
    // 128 mix to 41984 >> 8 = 164.
    const int o = s.opacity * 256 / 100;
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++) {
            const u32 p = pixel(r.x + x, r.y + y);
            u32 v = 0;
            for (int c = 0; c < 32; c += 8)
                v |= ((((p >> c) & 255) * u32(256 - o) + ((s.background >> c) & 255) * u32(o)) >> 8) << c;
            img.SetPixelARGB(x, y, v);
        }
    const double grid = 0.1 * s.grid, len = 0.1 * s.length;
    const float rot = float((180 - s.rotation) * M_PI / 180);
    // Grid must be above 0. With a cell of 3 pixels, a width of 10 gives int(3.3) = 3 columns and
    // a width of 9 gives int(2.97) = 2.
    const int cols = int((r.w - 0.1) / grid), rows = int((r.h - 0.1) / grid);
    for (auto [cx, cy] : RingOrder(cols, rows)) {
        const double px = grid * cx, py = grid * cy;
        const int ix = int(px), iy = int(py);
        const u32 c = pixel(r.x + ix, r.y + iy);
        const double a =
            (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) + ix + iy) * 0.02454369260617026 + rot;
        const double dx = cos(a) * len, dy = sin(a) * len;
        // The stroke reaches up to len to both sides of the cell's corner, so its ends can lie
        // outside the rectangle.
        const int x1 = int(px - dx), y1 = int(py - dy), x2 = int(px + dx), y2 = int(py + dy);
        const u32 c1 = c | 0xFF000000, c0 = c & 0xFFFFFF;
        switch (s.style) {
        case 0:
            LiteralFadingLine(img, x1, y1, x2, y2, c1, c1);
            break;
        case 1:
            LiteralFadingLine(img, x1, y1, x2, y2, c1, c0);
            break;
        case 2:
            LiteralFadingLine(img, ix, iy, x1, y1, c1, c0);
            LiteralFadingLine(img, ix, iy, x2, y2, c1, c0);
            break;
        default:
            // Fades into the picture's own colour at the far end; that end may be off the picture,
            // hence the mirrored read.
            LiteralFadingLine(img, ix, iy, x1, y1, c1, pixel(r.x + x1, r.y + y1) & 0xFFFFFF);
            LiteralFadingLine(img, ix, iy, x2, y2, c1, pixel(r.x + x2, r.y + y2) & 0xFFFFFF);
        }
    }
    return OpaqueOf(img);
}
