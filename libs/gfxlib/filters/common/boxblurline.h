// Box blurs of one row or one column of ARGB32 words: each pixel becomes the mean, per channel, of
// the window of k pixels around it, clipped to the line (so pixels near the ends average fewer).
// O(n) per line whatever the window: the sums run along the line.
#pragma once

#include "image/types.h"

#include <cstddef>
#include <functional>

// n pixels from src to dst (not the same array); k odd, any k >= 1.
void BoxBlurRow(const u32* src, u32* dst, int n, int k);
// The same along a column whose pixels lie stride words apart, in src and in dst.
void BoxBlurColumn(const u32* src, u32* dst, int n, ptrdiff_t stride, int k);
// BoxBlurColumn of every column of a w x h array (rows w words apart), computed row after row in
// memory order. rowDone(y) follows output row y; when it answers false the blur stops there.
void BoxBlurColumns(const u32* src, u32* dst, int w, int h, int k, const std::function<bool(int)>& rowDone);
