// The line convolutions written the plain way, one byte's sum after another: the reference for the
// vector forms, and the two passes of a separable blur over a picture with mirrored edges.
#pragma once

#include "../filterrun.h"
#include "gfxlib/accessor.h"

#include <vector>

inline u8 PlainConvolvedByte(double s) {
    const int v = int(s * ((255 + 0.99) / 255));
    return u8(v < 0 ? 0 : v > 255 ? 255 : v);
}

// One pass over a picture: along lines (direction 0) or down columns, edges mirrored.
inline Picture PlainConvolvePass(const Picture& in, const std::vector<double>& k, int direction,
                                 double bias = 0) {
    const int n = int(k.size()), half = n / 2;
    Picture out{in.w, in.h, std::vector<u32>(in.px.size())};
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            u32 word = 0;
            for (int c = 0; c < 4; c++) {
                double s = 255 * bias;
                for (int t = 0; t < n; t++) {
                    const int sx = direction == 0 ? MapEdgeCoordinate(x - half + t, in.w, EDGE_MIRROR) : x;
                    const int sy = direction == 0 ? y : MapEdgeCoordinate(y - half + t, in.h, EDGE_MIRROR);
                    s += double((in.at(sx, sy) >> (8 * c)) & 255) * k[size_t(t)];
                }
                word |= u32(PlainConvolvedByte(s)) << (8 * c);
            }
            out.at(x, y) = word;
        }
    return out;
}
