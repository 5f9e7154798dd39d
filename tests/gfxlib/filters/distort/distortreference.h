// A plain double-precision model of the grid warp, for checking the distortions: each output
// pixel's source position is blended from its cell's four nodes, and the picture is sampled there.
#pragma once

#include "../filterrun.h"

#include <algorithm>
#include <cmath>
#include <functional>

struct RefPoint {
    double x, y; // in units of the picture's width and height
};

// Where a distortion sends a node that starts at (x, y).
using NodeMap = std::function<RefPoint(double x, double y)>;

struct ReferenceResult {
    Picture picture;
    // 1 where the model can be trusted: inside a cell rather than on its first row or column, and
    // sampling well inside the picture, where no edge clamp applies.
    std::vector<unsigned char> trusted;
};

inline ReferenceResult ReferenceWarp(const Picture& in, int cell, const NodeMap& map) {
    const int w = in.w, h = in.h;
    const int nx = std::max(w / cell, 4), ny = std::max(h / cell, 4);
    auto node = [&](int i, int j) {
        // The start positions sit on whole pixels of the source.
        const double x = double((long long)(i)*w / (nx - 1)) / w;
        const double y = double((long long)(j)*h / (ny - 1)) / h;
        return map(x, y);
    };
    // The cell of an output coordinate: the last one whose first pixel is at or before it.
    auto cellOf = [](int p, int size, int nodes, int& first, int& length) {
        for (int c = nodes - 2; c >= 0; c--) {
            const int a = int((long long)(c) * (size - 1) / (nodes - 1));
            const int b = int((long long)(c + 1) * (size - 1) / (nodes - 1));
            if (a <= p && b > a) {
                first = a;
                length = b - a;
                return c;
            }
        }
        first = 0;
        length = 1;
        return 0;
    };
    ReferenceResult r{Picture{w, h, std::vector<u32>(in.px.size())},
                      std::vector<unsigned char>(in.px.size())};
    for (int Y = 0; Y < h; Y++) {
        int y0 = 0, n = 1;
        const int cy = cellOf(Y, h, ny, y0, n);
        for (int X = 0; X < w; X++) {
            int x0 = 0, m = 1;
            const int cx = cellOf(X, w, nx, x0, m);
            const double s = double(X - x0) / m, t = double(Y - y0) / n;
            const RefPoint a = node(cx, cy), b = node(cx + 1, cy), c = node(cx, cy + 1),
                           d = node(cx + 1, cy + 1);
            const double px = ((1 - t) * ((1 - s) * a.x + s * b.x) + t * ((1 - s) * c.x + s * d.x)) * w;
            const double py = ((1 - t) * ((1 - s) * a.y + s * b.y) + t * ((1 - s) * c.y + s * d.y)) * h;
            const double fx0 = std::floor(px), fy0 = std::floor(py);
            const bool inside = px >= 0.0 && py >= 0.0 && px < w - 2.0 && py < h - 2.0;
            const int c0 = std::clamp(int(fx0), 0, std::max(w - 2, 0));
            const int r0 = std::clamp(int(fy0), 0, std::max(h - 2, 0));
            const double fx = px - fx0, fy = py - fy0;
            u32 out = 0;
            for (int k = 0; k < 32; k += 8) {
                auto ch = [&](int x, int y) { return double((in.at(x, y) >> k) & 255); };
                const double top = ch(c0, r0) * (1 - fx) + ch(c0 + 1, r0) * fx;
                const double bottom = ch(c0, r0 + 1) * (1 - fx) + ch(c0 + 1, r0 + 1) * fx;
                out |= u32(std::lround(top * (1 - fy) + bottom * fy)) << k;
            }
            const size_t i = size_t(Y) * size_t(w) + size_t(X);
            r.picture.px[i] = out;
            r.trusted[i] = inside && X != x0 && Y != y0 ? 1 : 0;
        }
    }
    return r;
}
