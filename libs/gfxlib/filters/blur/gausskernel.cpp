/*
 * Builds blur kernels whose weights sum to 1; the square kernel multiplies two copies of the line
 * kernel, so it needs no normalising of its own.
 */
#include "gfxlib/filters/blur/gausskernel.h"

#include <cmath>

namespace {

constexpr double kSqrtPi = 1.7724538509055159;
// Wider kernels cost more than they change.
constexpr int kMaxHalf = 60;

} // namespace

void MakeGaussKernel(std::vector<double>& k, double radius) {
    // Keeps the division below defined: radius 0 gives h = 1 and the kernel 0, 1, 0.
    const double x = radius < 1e-5 ? 1e-5 : radius;
    int h = int(std::ceil(x));
    if (h >= kMaxHalf) h = kMaxHalf;
    k.assign(size_t(2 * h + 1), 0.0);
    double sum = 0;
    for (int d = -h; d <= h; d++) {
        const double v = std::exp(-kSqrtPi * double(d) * double(d) / (x * x));
        k[size_t(d + h)] = v;
        sum += v;
    }
    // Also makes up for tails cut off by the cap.
    for (double& v : k) v /= sum;
}

void MakeGauss2DKernel(std::vector<double>& k, double radius) {
    std::vector<double> line;
    MakeGaussKernel(line, radius);
    const size_t n = line.size();
    k.assign(n * n, 0.0);
    for (size_t r = 0; r < n; r++)
        for (size_t q = 0; q < n; q++) k[r * n + q] = line[r] * line[q];
}
