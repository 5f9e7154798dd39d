// The sketch filters written the plain way, one pixel and one byte after another with the picture's
// edges mirrored: the reference for the row loops and the networks.
#pragma once

#include "../filterrun.h"
#include "gfxlib/accessor.h"

#include <cmath>
#include <vector>

inline int PlainByte(u32 p, int k) {
    return int((p >> (8 * k)) & 255);
}

inline int PlainByteSum(u32 p) {
    return PlainByte(p, 0) + PlainByte(p, 1) + PlainByte(p, 2) + PlainByte(p, 3);
}

inline u32 PlainMirrored(const Picture& in, int x, int y) {
    return in.at(MapEdgeCoordinate(x, in.w, EDGE_MIRROR), MapEdgeCoordinate(y, in.h, EDGE_MIRROR));
}

// "Sketch" of a picture: range 0 counts falling components, 1 rising ones, 2 both.
inline Picture PlainSketch(const Picture& in, int multiply, int exponent, int range, u32 a, u32 b) {
    const double e = exponent * 0.1;
    const double gain = 10 / std::pow(multiply * 0.1, e);
    Picture out{in.w, in.h, std::vector<u32>(in.px.size())};
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            // The byte-sum differences over 4, rounded down.
            const int gx = int(std::floor(
                (PlainByteSum(PlainMirrored(in, x + 1, y)) - PlainByteSum(PlainMirrored(in, x - 1, y))) /
                4.0));
            const int gy = int(std::floor(
                (PlainByteSum(PlainMirrored(in, x, y - 1)) - PlainByteSum(PlainMirrored(in, x, y + 1))) /
                4.0));
            double g2 = 0;
            for (int g : {gx, gy})
                if (range == 2 || (range == 0 && g <= 0) || (range == 1 && g >= 0)) g2 += g * g;
            const double v = std::pow(std::sqrt(g2), e) * gain;
            const int t = v >= 255 ? 255 : v > 0 ? int(v) : 0;
            u32 word = 0xFF000000u;
            for (int k = 0; k < 3; k++)
                word |= u32((PlainByte(a, k) * (256 - t) + PlainByte(b, k) * t) >> 8) << (8 * k);
            out.at(x, y) = word;
        }
    return out;
}

// One detail convolution pass: along lines (direction 0) or down columns, products in single
// precision, sums in double, rounded to nearest and clamped.
inline Picture PlainDetailPass(const Picture& in, const std::vector<float>& k, int direction) {
    const int n = int(k.size()), half = n / 2;
    Picture out{in.w, in.h, std::vector<u32>(in.px.size())};
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            u32 word = 0;
            for (int c = 0; c < 4; c++) {
                double s = 0;
                for (int t = 0; t < n; t++) {
                    const u32 p = direction == 0 ? PlainMirrored(in, x - half + t, y)
                                                 : PlainMirrored(in, x, y - half + t);
                    const float product = float(PlainByte(p, c)) * k[size_t(t)];
                    s += double(product);
                }
                int v;
                if (std::isnan(s) || s + 0.5 >= 255)
                    v = 255;
                else if (s <= 0)
                    v = 0;
                else
                    v = int(s + 0.5);
                word |= u32(v) << (8 * c);
            }
            out.at(x, y) = word;
        }
    return out;
}

// The detail-line stage: operation 0 grey, 1 inverted grey, 2 byte by byte.
inline Picture PlainDetailLine(const Picture& in, int operation, int multiplier) {
    const i32 q = (multiplier << 16) / 100;
    Picture out{in.w, in.h, std::vector<u32>(in.px.size())};
    for (size_t i = 0; i < in.px.size(); i++) {
        const u32 p = in.px[i];
        u32 word = 0;
        if (operation == 2) {
            for (int k = 0; k < 4; k++) {
                const i32 v = (PlainByte(p, k) * q) >> 16;
                word |= u32(v <= 255 ? v : 255) << (8 * k);
            }
        } else {
            i32 v = ((q / 4) * PlainByteSum(p)) >> 16;
            if (v > 255) v = 255;
            const u32 grey = u32(operation == 1 ? 255 - v : v);
            word = grey * 0x01010101u;
        }
        out.px[i] = word;
    }
    return out;
}

// The multiply blend of two pictures, byte by byte.
inline Picture PlainMultiply(const Picture& a, const Picture& b) {
    Picture out{a.w, a.h, std::vector<u32>(a.px.size())};
    for (size_t i = 0; i < a.px.size(); i++) {
        u32 word = 0;
        for (int k = 0; k < 4; k++)
            word |= u32((PlainByte(a.px[i], k) * PlainByte(b.px[i], k) + 510) >> 8) << (8 * k);
        out.px[i] = word;
    }
    return out;
}
