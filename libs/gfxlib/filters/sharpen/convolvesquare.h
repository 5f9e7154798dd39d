// The pixel work of the square-kernel convolution: for every byte of a pixel (alpha included) the sum
// of the kernel's weights times the bytes of the window, in double precision row by row, scaled by
// 255.99 / 255, rounded down in single precision and, with clipping, pulled toward the range of the
// bytes near the pixel.
#pragma once

#include "image/types.h"

#include <vector>

struct SquareConvolution {
    // kw x kh weights, row by row.
    const double* kernel = nullptr;
    int kw = 0, kh = 0;
    // In byte units.
    double bias = 0;
    bool absolute = false;
    // Clipping is on when both are above 0: the range is that of the (2 clipRadius + 1) square about
    // the kernel's centre, cut to the kernel's own window; clipWeight is out of 1024.
    int clipRadius = 0;
    int clipWeight = 0;
    // When the kernel is centre x delta + lineScale x (line outer line), for a line of kw = kh
    // entries: the sums are formed separably, and directly only where the rounding is in doubt.
    const double* line = nullptr;
    double centre = 0, lineScale = 0;
};

class SquareConvolver {
public:
    // lines[r] holds w + kw - 1 pixels of kernel row r, from the kernel's first column for output
    // pixel 0.
    void Run(const SquareConvolution& c, const u8* const* lines, int w, u8* out);

private:
    std::vector<double> columns_, sums_;
    std::vector<u8> colLo_, colHi_, lows_, highs_;

    // lows_ and highs_: the smallest and largest byte of the clip window of every output byte.
    void ClipRange(const u8* const* lines, int r0, int r1, int q0, int q1, int width, int w);
};
