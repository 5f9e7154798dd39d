/*
 * Filters one line with a kernel of n taps. GetInputRect has the subclass set up the kernel and
 * extends the requested rectangle by n - 1; GetLine uses that same kernel, so it has to run
 * afterwards and does nothing while the kernel is empty.
 */
#include "gfxlib/filters/blur/convolution1d.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filters/blur/convolvelines.h"

void Mer_Convolution1D::GetInputRect(IntRect* inputRect, int input) {
    (void)input;
    SetupKernel();
    const int n = int(kernel.size());
    if (n == 0) return;
    // With n = 5 two pixels are added on both sides; with n = 4 two before and one after.
    const int half = n / 2;
    if (direction == kAlongLines) {
        inputRect->x -= half;
        inputRect->w += n - 1;
    } else {
        inputRect->y -= half;
        inputRect->h += n - 1;
    }
}

void Mer_Convolution1D::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    const int n = int(kernel.size());
    if (!in || w <= 0 || n == 0) return;
    const int half = n >> 1;
    const double b = 255 * bias;
    u8* dst = nullptr;
    if (direction == kAlongLines) {
        const u8* src = in->GetLinePtr(x - half, y, w + n - 1, this);
        dst = out->GetWriteLine(x, y, w);
        if (!src || !dst) return;
        const size_t need = size_t(w + n - 1) * 4;
        if (scratch_.size() < need) scratch_.resize(need);
        ConvolveLine(src, w, kernel.data(), n, b, scratch_.data(), dst);
    } else {
        u8** lines = in->GetLines(IntRect(x, y - half, w, n), this);
        dst = out->GetWriteLine(x, y, w);
        if (!lines || !dst) return;
        ConvolveColumns(lines, n, w, kernel.data(), b, dst);
    }
    out->FlushWrite();
}
