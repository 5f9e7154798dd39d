// The rings along edges as described, every circle through KelImage::DrawCircle, and pictures whose
// gradients fall on both sides of the thresholds.
#pragma once

#include "../filterrun.h"
#include "gfxlib/filters/common/pixelmath.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <cmath>
#include <random>

inline Picture LiteralEdgeCircles2(const Picture& in, int threshold, int radius) {
    KelImage img(u32(in.w), u32(in.h), PF_ARGB32);
    img.Fill(0);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) img.SetPixelARGB(x, y, in.at(x, y));
    for (int y = 0; y < in.h - 1; y += 2)
        for (int x = 0; x < in.w - 1; x += 2) {
            const int a00 = Luma3(in.at(x, y)), a10 = Luma3(in.at(x + 1, y));
            const int a01 = Luma3(in.at(x, y + 1)), a11 = Luma3(in.at(x + 1, y + 1));
            const int gx = a10 - a00 + a11 - a01, gy = a11 - a10;
            const float m = std::sqrt(float(gx * gx + gy * gy));
            if (m > 4.0 && threshold > m)
                img.DrawCircle(float(x), float(y), radius * m / 255, in.at(x, y), 0x410);
        }
    Picture out{in.w, in.h, std::vector<u32>(in.px.size())};
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) out.at(x, y) = img.GetPixelARGB(x, y) | 0xFF000000u;
    return out;
}

// Noise of the given amplitude around mid grey, with random alpha: gradients up to about 2.8 x amp.
inline Picture NoisyPicture(u32 seed, int w, int h, int amp) {
    std::mt19937 rng(seed);
    Picture p{w, h, std::vector<u32>(size_t(w) * size_t(h))};
    for (u32& q : p.px) {
        u32 v = u32(rng()) & 0xFF000000u;
        for (int s = 0; s < 24; s += 8) v |= u32(110 + int(rng() % u32(amp))) << s;
        q = v;
    }
    return p;
}
