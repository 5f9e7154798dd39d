/*
 * Gathers the kernel settings into a SquareConvolution and lets the convolver compute one output
 * row per GetLine call. The kernel is set up in GetInputRect, not in GetLine, so GetInputRect has
 * to come first; with an empty kernel GetLine writes nothing.
 */
#include "gfxlib/filters/sharpen/convolution2d.h"

#include "gfxlib/accessor.h"

#include <cstdlib>

// The offset from the output pixel to the kernel's first column and row: a centred width of 5
// gives -2.
void Mer_Convolution2D::Origin(int& ox, int& oy) const {
    ox = originX == kCentred ? -(kernelWidth >> 1) : originX;
    oy = originY == kCentred ? -(kernelHeight >> 1) : originY;
}

void Mer_Convolution2D::GetInputRect(IntRect* inputRect, int input) {
    (void)input;
    SetupKernel();
    int ox, oy;
    Origin(ox, oy);
    // A little more than the convolution reads, never less.
    inputRect->x -= std::abs(ox);
    inputRect->y -= std::abs(oy);
    inputRect->w += std::abs(ox) + kernelWidth - 1;
    inputRect->h += std::abs(oy) + kernelHeight - 1;
}

void Mer_Convolution2D::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || w <= 0 || kernelWidth <= 0 || kernelHeight <= 0 ||
        kernel.size() < size_t(kernelWidth) * size_t(kernelHeight))
        return;
    int ox, oy;
    Origin(ox, oy);
    u8** lines = in->GetLines(IntRect(x + ox, y + oy, kernelWidth + w - 1, kernelHeight), this);
    u8* dst = out->GetWriteLine(x, y, w);
    if (!lines || !dst) return;
    SquareConvolution c;
    c.kernel = kernel.data();
    c.kw = kernelWidth;
    c.kh = kernelHeight;
    c.bias = 255 * bias;
    c.absolute = absolute;
    c.clipRadius = clipRadius;
    // The weight is in 1/1024 steps: the extra 0.99 lets strength 1 truncate to exactly 1024, and
    // 0.5 gives 512.
    c.clipWeight = int(1024.99 * clipStrength);
    // The separable sums need a square kernel and a line of the same length. Run still sums
    // near-integer results from the full kernel, so both must describe the same weights.
    if (!line.empty() && int(line.size()) == kernelWidth && kernelWidth == kernelHeight) {
        c.line = line.data();
        c.centre = lineCentre;
        c.lineScale = lineScale;
    }
    convolver_.Run(c, lines, w, dst);
    out->FlushWrite();
}
