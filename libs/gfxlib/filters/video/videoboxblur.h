// The running-sum box blur of the whole-picture effects. With h = k / 2, output i is the mean per
// channel (alpha too, truncated) of the source pixels i - h + 1 .. i + h, the window clipped to the
// line: one pixel more ahead than behind. k <= 1 copies. The cost per pixel does not depend on k; a
// line shorter than the window averages the pixels it has. src and dst may be the same.
#pragma once

#include "image/types.h"

#include <cstddef>
#include <vector>

void BoxBlurLine(const u32* src, u32* dst, int n, int k);
// Down a column: consecutive pixels srcStep words apart in src and dstStep words apart in dst.
void BoxBlurColumn(const u32* src, u32* dst, int n, ptrdiff_t srcStep, ptrdiff_t dstStep, int k);

// The same as BoxBlurColumn in place, for up to kBoxBlurMaxColumns adjacent columns at once (pixel 0
// of column c at column0 + c, consecutive pixels step words apart): a whole cache line of each row is
// used at once. scratch is resized as needed.
constexpr int kBoxBlurMaxColumns = 8;
void BoxBlurColumnsInPlace(u32* column0, ptrdiff_t step, int columns, int n, int k,
                           std::vector<u32>& scratch);
