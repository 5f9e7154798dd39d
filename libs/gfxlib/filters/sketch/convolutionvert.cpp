/*
 * Convolves each column with a kernel of 2r + 1 taps, where r comes from HalfOf. GetInputRect asks
 * for r more rows above and below. GetLine fetches those rows and lets DetailConvolveColumns sum
 * down them, calling CheckKernel before the kernel is read.
 */
#include "gfxlib/filters/sketch/convolutionvert.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/filtercheck.h"
#include "gfxlib/filters/sketch/detailconvolve.h"

// clang-format off
const char FilterConvolutionVert::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1015")
    FILTER_RECORD_ENTRY("name", "Convolution Vert")
    FILTER_RECORD_ENTRY("params",
        "double Radius; min=0; max=100; def=4;");
// clang-format on

void FilterConvolutionVert::GetInputRect(IntRect* inputRect, int input) {
    (void)input;
    const int r = HalfOf(host);
    inputRect->y -= r;
    inputRect->h += 2 * r;
}

void FilterConvolutionVert::GetLine(int x, int y, int w, ImageAccessor* out) {
    const int r = HalfOf(host);
    CheckKernel(r);
    const int n = 2 * r + 1;
    ImageAccessor* in = GetInput(0);
    if (!in || w <= 0) return;
    // The column sums run over whole 4-byte pixels of both lines.
    FilterCheck(in->BytesPerPixel() == 4 && out->BytesPerPixel() == 4, "iChannels == 4",
                "filter_convolution");
    // lines[k] is row y - r + k, so the middle tap k = r falls on row y itself.
    u8** lines = in->GetLines(IntRect(x, y - r, w, n), this);
    u8* dst = out->GetWriteLine(x, y, w);
    if (!lines || !dst) return;
    DetailConvolveColumns(lines, n, w, kernel.data(), dst);
    out->FlushWrite();
}
