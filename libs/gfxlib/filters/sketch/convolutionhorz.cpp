/*
 * Convolves each line with a kernel of 2r + 1 taps, where r comes from HalfOf. GetInputRect asks
 * for r more pixels on both sides, and GetLine reads that wider line, so the taps need no edge
 * handling here. Four-byte pixels go through DetailConvolveLine, other formats through a plain
 * loop.
 */
#include "gfxlib/filters/sketch/convolutionhorz.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/sketch/detailconvolve.h"

#include <algorithm>

// clang-format off
const char FilterConvolutionHorz::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1014")
    FILTER_RECORD_ENTRY("name", "Convolution Horz")
    FILTER_RECORD_ENTRY("params",
        "double Radius; min=0; max=100; def=4;");
// clang-format on

void FilterConvolutionHorz::GetInputRect(IntRect* inputRect, int input) {
    (void)input;
    const int r = HalfOf(host);
    inputRect->x -= r;
    inputRect->w += 2 * r;
}

void FilterConvolutionHorz::GetLine(int x, int y, int w, ImageAccessor* out) {
    const int r = HalfOf(host);
    CheckKernel(r);
    const int n = 2 * r + 1;
    ImageAccessor* in = GetInput(0);
    if (!in || w <= 0) return;
    // Starting r pixels early puts tap k of output pixel i at source pixel i + k: w = 10 and r = 2
    // need 14 pixels.
    const u8* src = in->GetLinePtr(x - r, y, w + n - 1, this);
    u8* dst = out->GetWriteLine(x, y, w);
    if (!src || !dst) return;
    const int b = in->BytesPerPixel(), ob = out->BytesPerPixel();
    if (b == 4 && ob == 4) {
        const size_t need = size_t(w + n - 1) * 4;
        // The buffer grows but is not shrunk here, so later lines of the same width reuse it.
        if (scratch_.size() < need) scratch_.resize(need);
        DetailConvolveLine(src, w, kernel.data(), n, scratch_.data(), dst);
    } else {
        // Only the bytes both pixels have are convolved.
        const int m = std::min(b, ob);
        for (int i = 0; i < w; i++)
            for (int c = 0; c < m; c++) {
                double s = 0;
                for (int k = 0; k < n; k++)
                    s += double(float(src[size_t(i + k) * size_t(b) + size_t(c)]) * kernel[size_t(k)]);
                dst[size_t(i) * size_t(ob) + size_t(c)] = DetailByte(s);
            }
    }
    out->FlushWrite();
}
