#include "gfxlib/filters/sketch/filterconvolution.h"

#include <cmath>

FilterConvolution::~FilterConvolution() = default;

void FilterConvolution::Scale(int columns, int rows, double factor) {
    const size_t n = columns > 0 && rows > 0 ? size_t(columns) * size_t(rows) : 0;
    for (size_t i = 0; i < n && i < kernel.size(); i++) kernel[i] = float(double(kernel[i]) * factor);
}

int LineKernelHalf(double radius) {
    // Not a number or not above 0: one tap. The parameters hold the radius to 0 .. 100.
    if (!(radius > 0)) return 0;
    if (radius > 100) radius = 100;
    return int(std::trunc(radius + 0.999));
}
