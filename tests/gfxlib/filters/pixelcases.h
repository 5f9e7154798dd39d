// Checks for filters that map every pixel on its own: the whole output against a plain per-pixel
// formula, over random pictures of the awkward sizes and a rectangle away from the origin.
#pragma once

#include "filterrun.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// One byte of a pixel word: 0 blue, 1 green, 2 red, 3 alpha.
inline u32 Byte(u32 p, int i) {
    return (p >> (8 * i)) & 255;
}
inline u32 Argb(u32 a, u32 r, u32 g, u32 b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// The sizes at which a row loop goes wrong first.
inline std::vector<std::pair<int, int>> EdgeSizes() {
    return {{1, 1}, {1, 7}, {7, 1}, {3, 3}, {15, 2}, {16, 2}, {17, 2}, {31, 3}, {33, 3}, {64, 5}, {97, 11}};
}

// Runs t over random pictures (alpha random too) and compares every pixel with want(input pixel);
// pixels outside the rectangle must stay unwritten.
template <class F>
void ExpectPointwise(FilterUnderTest<F>& t, const std::function<u32(u32)>& want, const char* label = "") {
    u32 seed = 11;
    for (auto [w, h] : EdgeSizes()) {
        const Picture in = RandomPicture(seed++, w, h, 0xFFFFFFFFu);
        const Picture out = t.Run(in);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                ASSERT_EQ(out.at(x, y), want(in.at(x, y)))
                    << label << " at " << x << "," << y << " of " << w << "x" << h << " input " << std::hex
                    << in.at(x, y);
    }
    const Picture in = RandomPicture(seed, 40, 30, 0xFFFFFFFFu);
    const IntRect r(5, 7, 21, 9);
    const Picture out = t.Run(in, r);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            ASSERT_EQ(out.at(x, y), inside ? want(in.at(x, y)) : 0x5A5A5A5Au)
                << label << " " << x << "," << y;
        }
}

// The output of a single pixel.
template <class F> u32 RunPixel(FilterUnderTest<F>& t, u32 p) {
    return t.Run(Picture{1, 1, {p}}).px[0];
}
