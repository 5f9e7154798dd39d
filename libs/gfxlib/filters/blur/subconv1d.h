// The line or column stage of a separable convolution: it takes its kernel from the network.
#pragma once

#include "gfxlib/filters/blur/convolution1d.h"

class Mer_SubConv1D : public Mer_Convolution1D {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_SubConv1D>(host); }

protected:
    void SetupKernel() override;
};
