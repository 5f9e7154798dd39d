// The pixel work of the line convolutions: a kernel of doubles over the bytes of ARGB32 pixels, along a
// line or down columns. Every byte's sum starts at the bias and adds the taps in kernel order, in
// double precision, so the vector forms give the same bytes as one sum after another; the result
// times 255.99 / 255 is truncated and clamped to 0 .. 255.
#pragma once

#include "image/types.h"

// The gain that lets a full 255 of a kernel summing to 1 come out as 255 despite rounding below it.
constexpr double kConvolutionGain = (255 + 0.99) / 255;

// w output pixels of a line: src holds w + n - 1 pixels, output pixel i from src pixels i .. i + n - 1.
// scratch holds (w + n - 1) x 4 doubles. bias is in byte units.
void ConvolveLine(const u8* src, int w, const double* kernel, int n, double bias, double* scratch, u8* out);

// One output line from n input lines of the same w pixels: line k weighs kernel[k].
void ConvolveColumns(const u8* const* lines, int n, int w, const double* kernel, double bias, u8* out);

// Unrounded sums for a separable convolution: out[j] = sum over k of lines[k][j] x kernel[k] for the
// count bytes j; and out[i x 4 + c] = sum over k of in[(i + k) x 4 + c] x kernel[k] for w pixels.
void SumColumns(const u8* const* lines, int n, int count, const double* kernel, double* out);
void SumAlongLine(const double* in, int w, const double* kernel, int n, double* out);
