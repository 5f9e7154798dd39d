// The rank line written as the sorted window it was first described as: per byte of the pixel, the N
// values under the shape sorted by exchanges at the start of the line, then for every next pixel each
// run's leaving entry found by its tag from the top, and the entering value moved into place by
// shifting its neighbours. The reference for the histogram and running-extreme forms.
#pragma once

#include "gfxlib/filters/rank/rankshape.h"

#include <algorithm>
#include <vector>

inline void SortedWindowRankLine(const RankShape& shape, int rank, const u8* const* lines, int w, u8* out) {
    struct Entry {
        u32 value, tag;
    };
    const int n = shape.count;
    std::vector<u32> runEnds, runStarts;
    for (const RankShape::Run& r : shape.runs) {
        runStarts.push_back(u32(r.row) << 16 | u32(r.first));
        runEnds.push_back(u32(r.row) << 16 | u32(r.last));
    }
    std::vector<Entry> window(size_t(4 * n));
    int k = 0;
    for (int r = 0; r < shape.height; r++)
        for (int c = 0; c < shape.width; c++) {
            if (!shape.flags[size_t(r * shape.width + c)]) continue;
            for (int ch = 0; ch < 4; ch++)
                window[size_t(ch * n + k)] = {lines[r][c * 4 + ch], u32(r) << 16 | u32(c + 1)};
            k++;
        }
    for (int ch = 0; ch < 4; ch++) {
        Entry* e = &window[size_t(ch * n)];
        for (int i = 0; i + 1 < n; i++)
            for (int j = i + 1; j < n; j++)
                if (e[i].value > e[j].value) std::swap(e[i], e[j]);
        out[ch] = u8(e[rank].value);
    }
    for (int i = 1; i < w; i++) {
        for (size_t j = 0; j < runEnds.size(); j++) {
            const u32 leaving = runStarts[j] + u32(i);
            const u32 p = runEnds[j] + u32(i);
            const u32 newTag = p + 1;
            const int row = int(p >> 16), col = int(p & 0xFFFF);
            for (int ch = 0; ch < 4; ch++) {
                Entry* e = &window[size_t(ch * n)];
                int pos = n - 1;
                while (e[pos].tag != leaving) pos--;
                const u32 v = lines[row][col * 4 + ch];
                while (pos > 0 && e[pos - 1].value > v) {
                    e[pos] = e[pos - 1];
                    pos--;
                }
                while (pos < n - 1 && e[pos + 1].value < v) {
                    e[pos] = e[pos + 1];
                    pos++;
                }
                e[pos] = {v, newTag};
            }
        }
        for (int ch = 0; ch < 4; ch++) out[i * 4 + ch] = u8(window[size_t(ch * n + rank)].value);
    }
}

// The rank line by its definition: for every output pixel and byte, the values under the shape put in
// order. Fast enough for shapes too large for the exchange sort above.
inline void OrderedValuesRankLine(const RankShape& shape, int rank, const u8* const* lines, int w, u8* out) {
    std::vector<u8> values;
    for (int i = 0; i < w; i++)
        for (int ch = 0; ch < 4; ch++) {
            values.clear();
            for (int r = 0; r < shape.height; r++)
                for (int c = 0; c < shape.width; c++)
                    if (shape.flags[size_t(r * shape.width + c)])
                        values.push_back(lines[r][(i + c) * 4 + ch]);
            std::nth_element(values.begin(), values.begin() + rank, values.end());
            out[i * 4 + ch] = values[size_t(rank)];
        }
}
