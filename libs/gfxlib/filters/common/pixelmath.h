// Small per-pixel routines the painting, texture, stroke and light filters share, on ARGB32 words
// (0xAARRGGBB) in plain row-major arrays. Inline, because they sit in the filters' inner loops. The
// float and integer steps are fixed: filters built on them give the same bytes on every machine.
#pragma once

#include "image/types.h"

#include <cmath>

// (R + G + B) / 3 in single precision, truncated: 0 .. 255.
inline int Luma3(u32 p) {
    return int(float(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3.0f);
}

// The smallest of R, G and B.
inline u32 MinChannel(u32 p) {
    const u32 r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    const u32 m = r < g ? r : g;
    return m < b ? m : b;
}

// a * t + b * (1 - t) per colour channel in single precision, t held to [0, 1]; packed with alpha 0.
inline u32 MixRgb(u32 a, u32 b, float t) {
    // Written as two tests so that a NaN weight takes b, as t < 0 does.
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const float u = 1.0f - t;
    u32 out = 0;
    for (int s = 0; s < 24; s += 8) {
        float v = float((a >> s) & 255) * t + float((b >> s) & 255) * u;
        if (v < 0.0f) v = 0.0f;
        out |= (u32(v) & 255) << s;
    }
    return out;
}

// The bilinear sample of a w x h array at (x, y), positions outside taking the edge pixels. The
// weights are 8-bit (trunc(fraction * 255)) and two channels are mixed per multiply; the result has
// alpha 0. w and h are at least 1.
inline u32 SampleBilinearRgb(const u32* pixels, int w, int h, float x, float y) {
    const float xMax = float(w - 1), yMax = float(h - 1);
    if (!(x >= 0.0f)) x = 0.0f;
    if (x > xMax) x = xMax;
    if (!(y >= 0.0f)) y = 0.0f;
    if (y > yMax) y = yMax;
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int x0 = int(fx0), y0 = int(fy0);
    const int x1 = x0 + 1 < w ? x0 + 1 : w - 1;
    const int y1 = y0 + 1 < h ? y0 + 1 : h - 1;
    const u32 fx = u32((x - fx0) * 255.0f), fy = u32((y - fy0) * 255.0f);
    const u32* top = pixels + size_t(y0) * size_t(w);
    const u32* bottom = pixels + size_t(y1) * size_t(w);
    auto mix = [](u32 p, u32 q, u32 f) {
        const u32 g = 256 - f;
        const u32 rb = (((p & 0xFF00FFu) * g + (q & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
        const u32 gg = (((p & 0xFF00u) * g + (q & 0xFF00u) * f) >> 8) & 0xFF00u;
        return rb | gg;
    };
    const u32 t = mix(top[x0] & 0xFFFFFFu, top[x1] & 0xFFFFFFu, fx);
    const u32 b = mix(bottom[x0] & 0xFFFFFFu, bottom[x1] & 0xFFFFFFu, fx);
    return mix(t, b, fy);
}
