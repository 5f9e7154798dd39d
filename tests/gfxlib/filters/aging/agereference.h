// The tone pass of "Age" written out channel by channel, the plain reference the filter's row loop
// is checked against.
#pragma once

#include "image/colormodels.h"
#include "image/random.h"
#include "image/types.h"

#include <vector>

namespace agereference {

inline u32 Channel(u32 p, int shift) {
    return (p >> shift) & 255;
}

// Towards white (n >= 0, alpha 255) or black (n < 0, alpha 0), channel by channel.
inline u32 Shade(u32 p, int n) {
    u32 out = n >= 0 ? 0xFF000000u : 0;
    for (int shift : {0, 8, 16}) {
        const int c = int(Channel(p, shift));
        const int v = n >= 0 ? 255 - (((255 - c) * (256 - n)) >> 8) : (c * (256 + n)) >> 8;
        out |= u32(v) << shift;
    }
    return out;
}

inline std::vector<int> Grain(int a) {
    RandomGenerator r(0x3AAF23u);
    std::vector<int> g(8192);
    for (int& v : g) v = r.NextInt(-a, a + 1);
    return g;
}

// The tone-pass pixel at (x, y) of a picture: cast 0 .. 256, desaturation 0 .. 150.
inline u32 TonePixel(u32 p, int x, int y, int cast, int desaturate, const std::vector<int>& grain, u32 seed) {
    const u32 v = ARGBToHSV(p) & 255;
    const u32 s = HSVToARGB(25u << 16 | u32(150 - desaturate) << 8 | v);
    u32 m = 0;
    for (int shift : {0, 8, 16, 24})
        m |= ((Channel(p, shift) * u32(256 - cast) + Channel(s, shift) * u32(cast)) >> 8) << shift;
    const u32 step = (3 * u32(y)) % 13 + 1;
    const u32 k = 877u * u32(y) + step * u32(x) + seed;
    int n = grain[k % 8192];
    n = n < -256 ? -256 : (n > 256 ? 256 : n);
    return Shade(m, n);
}

} // namespace agereference
