// The fading line as described, step by step, every pixel through KelImage::DrawPixel: the reference
// of the fast line and of the filters that draw with it.
#pragma once

#include "image/kelimage.h"

#include <cmath>

// Walks n whole steps along the longer axis in 16.16 fixed point and draws two pixels per step,
// sharing the alpha by the fraction on the other axis.
inline void LiteralFadingLine(KelImage& img, double x1, double y1, double x2, double y2, u32 c1, u32 c2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const bool alongX = std::fabs(dx) > std::fabs(dy);
    const double major = alongX ? dx : dy, minor = alongX ? dy : dx;
    const int n = int(std::fabs(major));
    // Also guards the divisions by major and n below.
    if (n == 0) return;
    const double sign = major < 0 ? -1 : 1;
    const long long mStep = major < 0 ? -65536 : 65536;
    // The sign cancels that of major, leaving the change per step in the walking direction: dx =
    // -4, dy = 2 gives 32768, half a pixel down for each step left.
    const long long nStep = (long long)std::floor(minor * (sign * 65536) / major);
    long long x = (long long)std::floor(65536 * x1), y = (long long)std::floor(65536 * y1);
    int acc[4], step[4];
    for (int c = 0; c < 4; c++) {
        const int a = int((c1 >> (8 * c)) & 255), b = int((c2 >> (8 * c)) & 255);
        acc[c] = a * 65536;
        // The division cuts towards zero, so a channel never runs past its end value and stays
        // within 0 to 255.
        step[c] = (b - a) * 65536 / n;
    }
    for (int i = 0; i < n; i++) {
        const unsigned f = unsigned((alongX ? y : x) & 0xFFFF);
        const unsigned a = unsigned(acc[3] >> 16);
        const u32 rgb = u32(acc[2] >> 16) << 16 | u32(acc[1] >> 16) << 8 | u32(acc[0] >> 16);
        // The product is at most 65536 * 65280, which still fits 32 unsigned bits. With f = 0 this
        // pixel gets the whole alpha and the one beside it none.
        const u32 on = (((65536u - f) * (a << 8)) & 0xFF000000u) | rgb;
        const u32 beside = ((f * (a << 8)) & 0xFF000000u) | rgb;
        const int px = int(x >> 16), py = int(y >> 16);
        img.DrawPixel(px, py, on, 0x410);
        img.DrawPixel(alongX ? px : px + 1, alongX ? py + 1 : py, beside, 0x410);
        if (alongX) {
            x += mStep;
            y += nStep;
        } else {
            x += nStep;
            y += mStep;
        }
        for (int c = 0; c < 4; c++) acc[c] += step[c];
    }
}
