#include "gfxlib/filters/blur/subconv1d.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/blur/separableconvolution2d.h"

// clang-format off
const char Mer_SubConv1D::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9300")
    FILTER_RECORD_ENTRY("name", "Convolution SubFilter");
// clang-format on

void Mer_SubConv1D::SetupKernel() {
    // Outside a network there is no kernel to take: the stage then passes its input through.
    if (parent)
        kernel = parent->kernel;
    else
        kernel.assign(1, 1.0);
}
