// Mer_Convolution1D: a one-dimensional kernel applied along the lines or down the columns, to every
// byte of every pixel, alpha included. The subclass sets the kernel up at the start of every run.
#pragma once

#include "gfxlib/gfxfilter.h"

#include <vector>

class Mer_SeparableConvolution2D;

class Mer_Convolution1D : public GfxFilter {
public:
    enum : u32 { kAlongLines = 0, kDownColumns = 1 };

    std::vector<double> kernel;
    // Added to every sum as a fraction of full scale.
    double bias = 0;
    u32 direction = kAlongLines;
    // The network that owns this stage, when one does.
    Mer_SeparableConvolution2D* parent = nullptr;

    void GetInputRect(IntRect* inputRect, int input) override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

protected:
    virtual void SetupKernel() = 0;

private:
    std::vector<double> scratch_;
};
