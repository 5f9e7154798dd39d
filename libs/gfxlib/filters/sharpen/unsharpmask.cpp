/*
 * Builds an unsharp-mask kernel in which every weight is -s times the Gaussian's and the centre
 * gets s + 1 more, and sets the fields that describe the same kernel in separable form.
 */
#include "gfxlib/filters/sharpen/unsharpmask.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/blur/gausskernel.h"

// clang-format off
const char Mer_UnsharpMask::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9330")
    FILTER_RECORD_ENTRY("name", "Unsharp Mask")
    FILTER_RECORD_ENTRY("params",
        "double Radius; max=10; def=2.5;"
        "int Strength; max=500; def=100;");
// clang-format on

void Mer_UnsharpMask::SetupKernel() {
    if (!host) return;
    FilterParams& p = *host->params;
    // The radius in pixels as entered; Strength 0 .. 500 read as 0 .. 5.
    const double r = p.GetDoubleByName(kRadius, 0);
    const double s = p.GetDoubleByName(kStrength, 5.0);
    MakeGauss2DKernel(kernel, r);
    MakeGaussKernel(line, r);
    const int n = int(line.size());
    for (double& v : kernel) v = -s * v;
    // n >> 1 is the middle row and column; with s = 1 a middle Gaussian weight v ends up as 2 - v.
    kernel[size_t(n >> 1) * size_t(n) + size_t(n >> 1)] += s + 1;
    kernelWidth = kernelHeight = n;
    lineCentre = s + 1;
    lineScale = -s;
    clipRadius = 2;
    clipStrength = 0.9;
}
