// Box blurs of one row or one column of ARGB32 words: each pixel becomes the mean, per channel, of
// the window of k pixels around it, clipped to the line (so pixels near the ends average fewer).
// O(n) per line whatever the window: the sums run along the line.
#pragma once

#include "image/types.h"

#include <cstddef>
#include <functional>
#include <vector>

// n pixels from src to dst (not the same array); k odd, any k >= 1.
void BoxBlurRow(const u32* src, u32* dst, int n, int k);
// The same along a column whose pixels lie stride words apart, in src and in dst.
void BoxBlurColumn(const u32* src, u32* dst, int n, ptrdiff_t stride, int k);
// BoxBlurColumn of every column of a w x h array (rows w words apart), computed row after row in
// memory order. rowDone(y) follows output row y; when it answers false the blur stops there.
void BoxBlurColumns(const u32* src, u32* dst, int w, int h, int k, const std::function<bool(int)>& rowDone);

// The per-column sums of a box blur of every column, for a caller that walks down the rows itself:
// rows are added as they enter the window and removed as they leave it.
class ColumnBoxSums {
public:
    // w columns; the window will hold at most maxRows rows.
    ColumnBoxSums(int w, int maxRows);
    void Add(const u32* row);
    void Remove(const u32* row);
    // Add(enter) and Remove(leave) in one pass.
    void Slide(const u32* enter, const u32* leave);
    // The mean of the rows held, per column and channel (integer division); at least one row held.
    void Mean(u32* out) const;

private:
    size_t n_;
    // Two channels per word, 16 bits each, while the window is small enough for a lane to hold its
    // sum (257 rows of 255), as an alpha-green plane then a red-blue plane; four words per column
    // otherwise.
    bool packed_;
    std::vector<u32> sums_;
    u32 count_ = 0;
};
