// The running-sum box blur of the whole-picture effects. With h = k / 2, output i is the mean, per
// channel (alpha too, truncated), of the source pixels i - h + 1 .. i + h that lie on the line: the
// window reaches one pixel further ahead than behind. The cost per pixel does not depend on k.
#pragma once

#include "image/types.h"

#include <cstddef>
#include <vector>

namespace videofx {

// n pixels of one row; k <= 1 copies. src may be dst.
void BoxBlurLine(const u32* src, u32* dst, int n, int k);
// The same down one column whose pixels lie srcStep and dstStep words apart. src may be dst.
void BoxBlurColumn(const u32* src, u32* dst, int n, ptrdiff_t srcStep, ptrdiff_t dstStep, int k);
// BoxBlurColumn of each of `columns` neighbouring columns, walking down bands of them together so
// that every row is read in long runs. src and dst must not overlap.
void BoxBlurColumns(const u32* src, u32* dst, int columns, int n, ptrdiff_t srcStep, ptrdiff_t dstStep,
                    int k);
// BoxBlurColumns in place on `columns` neighbouring columns (pixel 0 of column c at column0 + c,
// consecutive pixels step words apart). The block is copied into scratch first, resized as needed.
void BoxBlurColumnsInPlace(u32* column0, ptrdiff_t step, int columns, int n, int k,
                           std::vector<u32>& scratch);

// The same column blur handed out one output row at a time, top to bottom, for a caller that uses
// each blurred row at once. The source must stay unchanged while the walk lasts.
class ColumnBlur {
public:
    ColumnBlur(const u32* src, int columns, int n, ptrdiff_t srcStep, int k);
    // The next output row (the first call gives row 0) into row; nothing after the last.
    void Next(u32* row);

private:
    const u32* src_;
    int columns_, n_, h_;
    ptrdiff_t ss_;
    int i_ = 0;
    // Pixels in the window of the next row.
    u32 count_ = 0;
    // Four per column, blue first: the channel sums of the window.
    std::vector<u32> sums_;

    // Writes row from the sums (none when row is null), then adds the entering row and takes away
    // the leaving one, either of which may be missing.
    void Step(u32* row, const u32* in, const u32* out);
};

} // namespace videofx
