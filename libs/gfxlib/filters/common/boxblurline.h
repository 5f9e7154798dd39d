// Box blurs of one row or one column of ARGB32 words: each pixel becomes the mean, per channel, of
// the window of k pixels around it, clipped to the line (so pixels near the ends average fewer).
// O(n) per line whatever the window: the sums run along the line.
#pragma once

#include "image/types.h"

#include <cstddef>

// n pixels from src to dst (not the same array); k odd, any k >= 1.
void BoxBlurRow(const u32* src, u32* dst, int n, int k);
// The same along a column whose pixels lie stride words apart, in src and in dst.
void BoxBlurColumn(const u32* src, u32* dst, int n, ptrdiff_t stride, int k);
