// The Gaussian kernels of the blur and the unsharp mask: exp(-sqrt(pi) d^2 / r^2) for the offsets
// d = -h .. h with h = ceil(r) capped at 60, normalised to sum 1.
#pragma once

#include <vector>

// 2h + 1 entries; a radius below 1e-5 counts as 1e-5.
void MakeGaussKernel(std::vector<double>& k, double radius);
// The outer product of the one-dimensional kernel with itself, n x n row by row, n = 2h + 1.
void MakeGauss2DKernel(std::vector<double>& k, double radius);
