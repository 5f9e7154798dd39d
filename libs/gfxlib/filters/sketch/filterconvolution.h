// FilterConvolution: the kernel a line convolution reads. The network that owns the convolution
// builds the kernel; the convolution only applies it.
#pragma once

#include <vector>

class GfxFilterHost;

class FilterConvolution {
public:
    FilterConvolution() = default;
    virtual ~FilterConvolution();
    FilterConvolution(const FilterConvolution&) = delete;
    FilterConvolution& operator=(const FilterConvolution&) = delete;

    static constexpr const char* kRadius = "Radius";

    // Empty until the owner sets it.
    std::vector<float> kernel;

    // Every one of the columns x rows entries times factor, in double precision.
    void Scale(int columns, int rows, double factor);

    // The half width the host's kRadius gives the line convolutions: 0 without a host.
    static int HalfOf(GfxFilterHost* host);
    // Stops the convolution unless its owner set a kernel of 2 * half + 1 taps.
    void CheckKernel(int half) const;
};

// The half width of a line kernel for a radius: its taps run from -half to half. The kernel builder
// and the convolutions both take their length from here, so that a convolution never reads past the
// kernel it was given. A radius with a tiny fraction (1.0005) counts as the whole number below it.
int LineKernelHalf(double radius);
