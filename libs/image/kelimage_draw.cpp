// Single-pixel drawing and the shapes built on it: lines, ellipses, rectangles, fills.
#include "image/kelimage.h"
#include "image/linesteps.h"
#include "image/memory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Draws points, lines, ellipses and boxes in the image's own pixel format. Line points pass
// through DrawPixel, which reads the stored colour, combines it with the new one, mixes the result
// by alpha and weight and writes it back. An ellipse is walked as a polygon of DrawLine calls.
// Boxes, including straight horizontal and vertical lines, go to FillClipped instead, which cuts
// them to the image and then either stores the converted colour row by row or blits a block of it.
u32 Channel(u32 v, int shift) {
    return (v >> shift) & 255;
}

// Operations marked RGB leave alpha 0 in the result; the mix that follows may bring some back.
u32 CombineOp(u32 op, u32 old, u32 c) {
    u32 r = 0;
    switch (op) {
    case DM_COPY:
        return c;
    case DM_OR:
        return old | c;
    case DM_AND:
        return old & c;
    case DM_XOR:
        return old ^ c;
    case DM_MIN:
    case DM_MAX:
        for (int s = 0; s < 32; s += 8) {
            const u32 a = Channel(old, s), b = Channel(c, s);
            r |= (op == DM_MIN ? std::min(a, b) : std::max(a, b)) << s;
        }
        return r;
    case DM_ADD:
    case DM_SUB:
    case DM_AVERAGE:
    case DM_ADD_WRAP:
    case DM_SUB_WRAP:
    case DM_MULTIPLY:
        for (int s = 0; s < 24; s += 8) {
            const i32 a = i32(Channel(old, s)), b = i32(Channel(c, s));
            i32 v = 0;
            switch (op) {
            case DM_ADD:
                v = std::min(a + b, 255);
                break;
            case DM_SUB:
                v = std::max(a - b, 0);
                break;
            case DM_AVERAGE:
                v = (a + b) >> 1;
                break;
            case DM_ADD_WRAP:
                v = (a + b) & 255;
                break;
            case DM_SUB_WRAP:
                // Masking a negative difference wraps it: 10 - 20 = -10 becomes 246, where DM_SUB
                // stops at 0.
                v = (a - b) & 255;
                break;
            default:
                // Shifting by 8 divides by 256, not 255, so white times white gives 65025 >> 8 =
                // 254.
                v = (a * b) >> 8;
                break;
            }
            r |= u32(v) << s;
        }
        return r;
    default:
        return 0;
    }
}

bool Inside(const KelImage& img, i64 x, i64 y) {
    // A negative coordinate turns into a huge unsigned number, so one comparison per axis rejects
    // both ends.
    return u64(x) < img.width && u64(y) < img.height;
}

// Fills the piece of the box that lies on the image. Coordinates are 64-bit so that outline pieces
// and spans next to the i32 limits need no overflow checks.
void FillClipped(KelImage& img, i64 x, i64 y, i64 w, i64 h, u32 argb, DrawMode mode) {
    const i64 x0 = std::max<i64>(x, 0), y0 = std::max<i64>(y, 0);
    // The box is half open: x1 and y1 lie one past the last pixel, and a box wholly off the image
    // ends up with x0 >= x1 or y0 >= y1.
    const i64 x1 = std::min<i64>(x + w, img.width), y1 = std::min<i64>(y + h, img.height);
    if (x0 >= x1 || y0 >= y1) return;
    const i64 cw = x1 - x0, ch = y1 - y0;

    // With the low five bits clear the old pixels have no say, so the colour is converted to the
    // image's format once and stored directly.
    if ((mode & 0x1F) == 0) {
        const u32 bpp = img.BitsPerPixel();
        const u64 raw = bpp > 32 ? ConvertPixel(argb, PF_ARGB32, img.format) : ARGBToPixel(argb, img.format);
        const size_t n = size_t(cw);
        for (i64 yy = y0; yy < y1; yy++) {
            u8* row = img.Row(i32(yy));
            switch (bpp) {
            case 1:
            case 2:
            case 4:
                for (i64 xx = x0; xx < x1; xx++) img.SetPixel(i32(xx), i32(yy), u32(raw));
                break;
            case 8:
                MemSet(row + x0, u8(raw), n);
                break;
            case 16:
                Fill16(reinterpret_cast<u16*>(row + x0 * 2), u16(raw), n);
                break;
            case 24:
                Fill24(row + x0 * 3, u32(raw), n);
                break;
            case 32:
                Fill32(reinterpret_cast<u32*>(row + x0 * 4), u32(raw), n);
                break;
            case 48:
                Fill48(reinterpret_cast<u16*>(row + x0 * 6), u32(raw), u16(raw >> 32), n);
                break;
            case 64:
                Fill64(reinterpret_cast<u32*>(row + x0 * 8), u32(raw), u32(raw >> 32), n);
                break;
            default:
                return;
            }
        }
        return;
    }

    // One block of the colour, blitted with the operation. Large areas use a one-row block so that the
    // scratch stays small; small ones need a single blit.
    const i64 k = u64(cw) * u64(ch) > 65536 ? 1 : ch;
    // For 300 x 300 pixels, 90000 in all, k is 1 and the same row is blitted 300 times; for 200 x
    // 200 k is 200 and one blit does it. ARGB32 keeps the colour's alpha for a blit that mixes by
    // it.
    KelImage block(u32(cw), u32(k), PF_ARGB32);
    if (!block.HasPixels()) return;
    for (i64 yy = 0; yy < k; yy++) Fill32(reinterpret_cast<u32*>(block.Row(i32(yy))), argb, size_t(cw));
    for (i64 yy = y0; yy < y1; yy += k) {
        const i64 rows = std::min(k, y1 - yy);
        block.BlitRect(IntRect(0, 0, i32(cw), i32(rows)), img, i32(x0), i32(yy), mode & 0x1F);
    }
}

} // namespace

void KelImage::DrawPixel(i32 x, i32 y, u32 argb, DrawMode mode) {
    if (!HasPixels() || !WrapCoords(x, y, mode)) return;
    if ((mode & DM_NOT_PLAIN) == 0) {
        SetPixelARGB(x, y, argb);
        return;
    }
    u32 keep = 0, put = 256;
    if (mode & DM_SRC_ALPHA) {
        const u32 a = argb >> 24;
        if (a == 0) return;
        // put runs from 2 to 256, so alpha 255 leaves nothing of the old colour and alpha 127
        // gives an even split of 128 and 128.
        put = a + 1;
        keep = 256 - put;
    }
    if (const u32 v = DrawModeWeight(mode)) {
        if (v >= 256) return;
        // The weight shrinks the share that alpha left: put 128 with v 64 becomes (128 * 192) >> 8
        // = 96, and keep takes the remaining 160.
        put = (put * (256 - v)) >> 8;
        keep = 256 - put;
    }
    const u32 old = GetPixelARGB(x, y);
    const u32 r = CombineOp(mode & DM_OP_MASK, old, argb);
    u32 out = r;
    if (keep != 0) {
        // keep + put = 256, so no lane carries into its neighbour.
        out = ((((old & 0xFF00FF) * keep + (r & 0xFF00FF) * put) >> 8) & 0xFF00FF) +
              ((((old & 0xFF00FF00) >> 8) * keep + ((r & 0xFF00FF00) >> 8) * put) & 0xFF00FF00);
    }
    SetPixelARGB(x, y, out);
}

void KelImage::DrawPixelNative(i32 x, i32 y, u32 raw, DrawMode mode) {
    DrawPixel(x, y, PixelToARGB(raw, format), mode);
}

void KelImage::DrawLine(i32 x0, i32 y0, i32 x1, i32 y1, u32 argb, DrawMode mode) {
    if (!HasPixels()) return;
    LineSteps line(x0, y0, x1, y1);
    const bool antialias = (mode & DM_ANTIALIAS) != 0;
    for (u64 i = 0; i <= line.n; i++) {
        if (!antialias) {
            // Points off the image are dropped before the narrowing cast and before DrawPixel's
            // WrapCoords call sees them.
            if (Inside(*this, line.x, line.y)) DrawPixel(i32(line.x), i32(line.y), argb, mode);
        } else {
            u32 onPoint, onNeighbour;
            line.Pair(i, argb, &onPoint, &onNeighbour);
            const i64 nx = line.NeighbourX(), ny = line.NeighbourY();
            if (Inside(*this, line.x, line.y)) DrawPixel(i32(line.x), i32(line.y), onPoint, mode);
            if (Inside(*this, nx, ny)) DrawPixel(i32(nx), i32(ny), onNeighbour, mode);
        }
        line.Next();
    }
}

void KelImage::DrawEllipse(float cx, float cy, float rx, float ry, u32 argb, DrawMode mode) {
    if (!HasPixels()) return;
    const double len = 3.0 * std::sqrt(double(rx) * rx + double(ry) * ry);
    // A radius that is not a number, or so large that the polygon could not be walked, draws nothing.
    if (!(len < 2147483647.0)) return;
    // Radii 3 and 4 give len 15 and so 16 segments; two zero radii give one segment from a point
    // to itself.
    const u32 n = u32(len) + 1;
    // The clamp comes before the cast because converting a double outside the i32 range is
    // undefined.
    auto coord = [](double v) { return i32(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); };
    i32 px = 0, py = 0;
    for (u32 i = 0; i <= n; i++) {
        // i % n makes the last corner use angle 0 again, so the polygon closes on exactly its
        // first point.
        const double t = double(i % n) * (2.0 * std::numbers::pi) / n;
        const i32 qx = coord(std::cos(t) * rx + cx + 0.5);
        const i32 qy = coord(std::sin(t) * ry + cy + 0.5);
        if (i > 0) DrawLine(px, py, qx, qy, argb, mode);
        px = qx;
        py = qy;
    }
}

void KelImage::DrawCircle(float cx, float cy, float r, u32 argb, DrawMode mode) {
    DrawEllipse(cx, cy, r, r, argb, mode);
}

void KelImage::FillRect(i32 x, i32 y, u32 w, u32 h, u32 argb, DrawMode mode) {
    if (!HasPixels() || w == 0 || h == 0) return;
    const DrawMode filled = mode | DM_FILLED;
    if (mode & DM_FILLED) {
        FillClipped(*this, x, y, w, h, argb, filled);
        return;
    }
    // The four sides never overlap, so operations such as XOR touch each border pixel once.
    FillClipped(*this, x, y, w, 1, argb, filled);
    // The left side starts below the top row, which already holds its corner. A 4 x 3 outline is
    // drawn as 4 + 2 + 3 + 1 = 10 pixels.
    if (h > 1) FillClipped(*this, x, i64(y) + 1, 1, i64(h) - 1, argb, filled);
    if (w >= 2 && h >= 2) {
        FillClipped(*this, i64(x) + 1, i64(y) + h - 1, i64(w) - 1, 1, argb, filled);
        // With only two rows, the top and bottom sides already hold both right-hand corners.
        if (h >= 3) FillClipped(*this, i64(x) + w - 1, i64(y) + 1, 1, i64(h) - 2, argb, filled);
    }
}

void KelImage::Fill(u32 argb, DrawMode mode) {
    FillRect(0, 0, width, height, argb, mode | DM_FILLED);
}

void KelImage::DrawHLine(i32 x0, i32 x1, i32 y, u32 argb, DrawMode mode) {
    if (!HasPixels()) return;
    const i64 lo = std::min(x0, x1), hi = std::max(x0, x1);
    // Both ends count: x0 = 5 and x1 = 2 fill the 4 columns from 2 to 5. The length is worked out
    // in 64 bits because the span can exceed i32.
    FillClipped(*this, lo, y, hi - lo + 1, 1, argb, mode | DM_FILLED);
}

void KelImage::DrawVLine(i32 x, i32 y0, i32 y1, u32 argb, DrawMode mode) {
    if (!HasPixels()) return;
    const i64 lo = std::min(y0, y1), hi = std::max(y0, y1);
    FillClipped(*this, x, lo, 1, hi - lo + 1, argb, mode | DM_FILLED);
}
