// The pixel work of the rank filters. A shape is a square of flags around the output pixel, scanned
// into horizontal runs; a rank filter outputs, for every byte of a pixel, the value of a given rank
// among the same byte of the pixels under the shape. The ranking is exact: the histogram form and
// the running maximum and minimum give the same bytes as sorting the values.
#pragma once

#include "image/types.h"

#include <vector>

struct RankShape {
    // width x height flags, row by row; 1 where the pixel belongs to the shape.
    std::vector<u8> flags;
    int width = 0, height = 0;
    // The offset of the shape's first column and row from the output pixel.
    int originX = 0, originY = 0;
    // For each horizontal run, row by row and left to right: its row and its first and last column.
    struct Run {
        int row, first, last;
    };
    std::vector<Run> runs;
    // The number of set flags.
    int count = 0;
};

enum : int { kRankDisc = 0, kRankSquare = 1 };

// r = trunc(radius), a (2r + 1) square; a disc holds the offsets within radius of the centre.
RankShape BuildRankShape(int kind, double radius);

// One output line of w pixels from the shape's window: lines[k] holds w + width - 1 pixels of shape
// row k, starting at the shape's first column for output pixel 0. rank is 0 .. count - 1 in
// ascending order.
class RankLine {
public:
    void Run(const RankShape& shape, int rank, const u8* const* lines, int w, u8* out);

private:
    std::vector<u8> scratch_;
    std::vector<const u8*> runs_;
    // The rank by a histogram per byte of the pixel, slid along the line.
    void ByHistogram(const RankShape& shape, int rank, const u8* const* lines, int w, u8* out);
    // The largest or smallest value by running extremes along each run.
    void ByExtreme(const RankShape& shape, bool largest, const u8* const* lines, int w, u8* out);
};
