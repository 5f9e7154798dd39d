/*
 * Derives the length of a line kernel from a radius and checks that a kernel set by its owner has
 * that length.
 */
#include "gfxlib/filters/sketch/filterconvolution.h"

#include "gfxlib/filterparams.h"
#include "gfxlib/filters/common/filtercheck.h"
#include "gfxlib/gfxfilterhost.h"

#include <cmath>

FilterConvolution::~FilterConvolution() = default;

void FilterConvolution::Scale(int columns, int rows, double factor) {
    const size_t n = columns > 0 && rows > 0 ? size_t(columns) * size_t(rows) : 0;
    // The test against kernel.size() keeps columns x rows from running past a shorter kernel.
    for (size_t i = 0; i < n && i < kernel.size(); i++) kernel[i] = float(double(kernel[i]) * factor);
}

int FilterConvolution::HalfOf(GfxFilterHost* host) {
    return host ? LineKernelHalf(host->params->GetDoubleByName(kRadius, 0)) : 0;
}

void FilterConvolution::CheckKernel(int half) const {
    FilterCheck(!kernel.empty(), "pMatrix", "filter_convolution");
    FilterCheck(kernel.size() == size_t(2 * half + 1), "kernel length == 2 * radius + 1",
                "filter_convolution");
}

int LineKernelHalf(double radius) {
    // Not a number or not above 0: one tap. The parameters hold the radius to 0 .. 100.
    if (!(radius > 0)) return 0;
    if (radius > 100) radius = 100;
    // Rounds up unless the fraction is tiny: 1.5 becomes 2.499 and gives 2, while 1.0005 becomes
    // 1.9995 and gives 1.
    return int(std::trunc(radius + 0.999));
}
