// The kernel of the detail blur: 1 at the centre less a Gaussian-weighted mean of the neighbours,
// so that its entries add up to 0 and a convolution with it keeps only the fine detail.
#pragma once

#include "gfxlib/filters/sketch/filterconvolution.h"

// Below about 0.284 the neighbours' weights vanish against the centre's in double precision, the
// centre becomes exactly 0 and the kernel infinite; a radius is held to at least this before the
// kernel is built. At this radius the kernel is practically -0.5, 1, -0.5, as for every radius up
// to 1.
constexpr double kMinDetailRadius = 0.3;

// The radius the kernel is built for: at least kMinDetailRadius (also for a radius that is not a
// number).
double HeldDetailRadius(double radius);

// Fills the convolution's kernel for a radius (held first): 2 LineKernelHalf + 1 entries.
void BuildDetailKernel(FilterConvolution& conv, double radius);
