/*
 * Draws a line whose colour and alpha run from c1 towards c2. It moves one pixel per step along
 * the longer axis in 16.16 fixed point, and splits each step's alpha between the two pixels that
 * the exact position lies between on the other axis.
 */
#include "gfxlib/filters/common/fadingline.h"

#include "gfxlib/filters/common/sourcealphapixel.h"
#include "image/drawmode.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <cmath>

namespace {

constexpr DrawMode kLineMode = DM_SRC_ALPHA | DM_ANTIALIAS;

// The top byte of weight * (A << 8), weight in 0 .. 65536: A scaled by weight / 65536, rounded down.
inline u32 WeightedAlpha(u32 weight, u32 a) {
    // The largest product, 65536 * (255 << 8), is 0xFF000000 and still fits 32 bits. Half weight
    // on 255 gives 127.
    return (weight * (a << 8)) & 0xFF000000u;
}

} // namespace

void DrawFadingLine(KelImage& image, double x1, double y1, double x2, double y2, u32 c1, u32 c2) {
    if (!image.HasPixels()) return;
    const double dx = x2 - x1, dy = y2 - y1;
    const bool alongX = std::fabs(dx) > std::fabs(dy);
    const double major = alongX ? dx : dy, minor = alongX ? dy : dx;
    // A step count that does not fit 32 bits is no line of any picture; it is not drawn.
    const double length = std::fabs(major);
    // Lines shorter than one pixel draw nothing, and the negated test also catches NaN.
    if (!(length >= 1.0) || length >= 2147483648.0) return;
    const i32 n = i32(length);
    const double sign = major < 0 ? -1.0 : 1.0;
    const i64 majorStep = major < 0 ? -65536 : 65536;
    // Movement on the minor axis per step: dx = -10, dy = 5 gives 32768, half a row down for each
    // column to the left.
    const i64 minorStep = i64(std::floor(minor * (sign * 65536.0) / major));
    i64 x = i64(std::floor(65536.0 * x1)), y = i64(std::floor(65536.0 * y1));
    const i64 xStep = alongX ? majorStep : minorStep, yStep = alongX ? minorStep : majorStep;

    // Channels as value << 16; the steps are exact integer quotients, as the stroke filters expect.
    i32 acc[4], step[4];
    for (int c = 0; c < 4; c++) {
        const i32 from = i32((c1 >> (8 * c)) & 255), to = i32((c2 >> (8 * c)) & 255);
        acc[c] = from * 65536;
        // The quotient truncates towards zero, so a channel never passes its target and stays
        // within a byte. From 0 to 255 in 10 steps adds 25.5 each time; the last pixel drawn has
        // 229, as the end colour itself is not reached.
        step[c] = (to - from) * 65536 / n;
    }

    const bool direct = image.format == PF_ARGB32;
    u8* pixels = image.pixels;
    const i64 stride = image.stride;
    const u32 width = image.width, height = image.height;
    for (i32 i = 0; i < n; i++) {
        // The fraction on the minor axis is the neighbour's share: at y = 3.25 with alpha 255, row
        // 3 gets 191 and row 4 gets 63.
        const u32 f = u32((alongX ? y : x) & 0xFFFF);
        const u32 rgb = u32(acc[2] >> 16) << 16 | u32(acc[1] >> 16) << 8 | u32(acc[0] >> 16);
        const u32 a = u32(acc[3] >> 16);
        const u32 on = WeightedAlpha(65536 - f, a) | rgb, beside = WeightedAlpha(f, a) | rgb;
        // The shift rounds down for negative positions too, which agrees with the fraction in f:
        // -0.25 is pixel -1 with f at three quarters.
        const i64 px = x >> 16, py = y >> 16;
        const i64 nx = alongX ? px : px + 1, ny = alongX ? py + 1 : py;
        if (direct) {
            PutSourceAlpha(pixels, stride, width, height, px, py, on);
            PutSourceAlpha(pixels, stride, width, height, nx, ny, beside);
        } else {
            // DrawPixel is given 32-bit coordinates, so positions beyond that range are skipped; a
            // plain cast could wrap them back into the picture.
            if (px >= INT32_MIN && px <= INT32_MAX && py >= INT32_MIN && py <= INT32_MAX)
                image.DrawPixel(i32(px), i32(py), on, kLineMode);
            if (nx >= INT32_MIN && nx <= INT32_MAX && ny >= INT32_MIN && ny <= INT32_MAX)
                image.DrawPixel(i32(nx), i32(ny), beside, kLineMode);
        }
        x += xStep;
        y += yStep;
        for (int c = 0; c < 4; c++) acc[c] += step[c];
    }
}
