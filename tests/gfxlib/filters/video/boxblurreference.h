// The plain box blur the running sums must match: each output summed afresh over its window
// i - h + 1 .. i + h, clipped to the line.
#pragma once

#include "image/types.h"

#include <cstddef>
#include <vector>

inline std::vector<u32> ReferenceBoxBlur(const std::vector<u32>& line, int k) {
    const int n = int(line.size());
    if (k <= 1) return line;
    const int h = k / 2;
    std::vector<u32> out(line.size());
    for (int i = 0; i < n; i++) {
        u32 sum[4] = {}, count = 0;
        for (int j = i - h + 1; j <= i + h; j++) {
            if (j < 0 || j >= n) continue;
            for (int c = 0; c < 4; c++) sum[c] += (line[size_t(j)] >> (8 * c)) & 255;
            count++;
        }
        u32 p = 0;
        for (int c = 0; c < 4; c++) p |= (sum[c] / count) << (8 * c);
        out[size_t(i)] = p;
    }
    return out;
}
