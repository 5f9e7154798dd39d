#include "gfxlib/filters/blur/gaussblur.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/blur/gausskernel.h"

// clang-format off
const char Mer_GaussBlur::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9320")
    FILTER_RECORD_ENTRY("name", "Gaussian Blur")
    FILTER_RECORD_ENTRY("params",
        "double Radius; min=0.1; max=100; def=2.5;");
// clang-format on

void Mer_GaussBlur::BuildKernel() {
    if (!host) return;
    // In pixels as entered, whatever the picture's size.
    MakeGaussKernel(kernel, host->params->GetDoubleByName(kRadius, 0));
}
