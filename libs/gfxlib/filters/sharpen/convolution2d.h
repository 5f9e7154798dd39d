// Mer_Convolution2D: a square kernel over every byte of every pixel, alpha included, with a bias, an
// absolute-value switch and an optional pull of each result into the range of its neighbourhood. The
// subclass sets the kernel and its settings up at the start of every run.
#pragma once

#include "gfxlib/filters/sharpen/convolvesquare.h"
#include "gfxlib/gfxfilter.h"

#include <vector>

class Mer_Convolution2D : public GfxFilter {
public:
    // An origin of this value means the kernel is centred on the output pixel.
    static constexpr i32 kCentred = i32(0x87654321);

    std::vector<double> kernel;
    int kernelWidth = 0, kernelHeight = 0;
    double bias = 0;
    // Half size of the clip window; 0 is no clipping.
    int clipRadius = 0;
    // 0 .. 1: how far a result is pulled into the clip range.
    double clipStrength = 0;
    bool absolute = false;
    i32 originX = kCentred, originY = kCentred;
    // Optional: the kernel as centre x delta + lineScale x (line outer line), for the separable sums.
    std::vector<double> line;
    double lineCentre = 0, lineScale = 0;

    void GetInputRect(IntRect* inputRect, int input) override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

protected:
    virtual void SetupKernel() = 0;

private:
    SquareConvolver convolver_;

    void Origin(int& ox, int& oy) const;
};
