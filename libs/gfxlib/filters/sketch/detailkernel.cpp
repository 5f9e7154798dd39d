/*
 * Turns a radius into a high-pass kernel: negated Gaussian weights with a positive centre.
 */
#include "gfxlib/filters/sketch/detailkernel.h"

#include <cmath>

double HeldDetailRadius(double radius) {
    return radius > kMinDetailRadius ? radius : kMinDetailRadius;
}

void BuildDetailKernel(FilterConvolution& conv, double radius) {
    const double r = HeldDetailRadius(radius);
    const int n = LineKernelHalf(r);
    const int count = 2 * n + 1;
    conv.kernel.assign(size_t(count), 0.0f);
    const double a = 3.0 / (r * r);
    double sum = 0;
    for (int d = -n; d <= n; d++) {
        const double g = std::exp(-a * double(d) * double(d));
        conv.kernel[size_t(d + n)] = float(-g);
        sum += g;
    }
    float& centre = conv.kernel[size_t(n)];
    // The centre held -1, so adding the sum leaves the neighbours' total weight; dividing by it
    // makes the centre 1 and the neighbours total -1.
    centre = float(double(centre) + sum);
    conv.Scale(count, 1, 1.0 / double(centre));
}
