// A horizontal run of a picture resampled onto a line: the bilinear sampler the frames filter uses
// both to stretch its frame over the photo and to shrink the photo into the frame's hole.
#pragma once

#include "image/types.h"

// Two neighbouring source rows (b may equal a on the last row) of width pixels.
struct ScaleRows {
    const u32* a = nullptr;
    const u32* b = nullptr;
    int width = 0;
};

// Fills n pixels of dst from the rows, starting at column fx (fraction included) and covering span
// source pixels; ty is the weight of row b (0 .. 255). With blend, each sample is laid over dst by
// its alpha (255 counts as fully opaque) instead of replacing it.
void ScaleLine(const ScaleRows& rows, u32* dst, int n, bool blend, double fx, u32 ty, double span);

// The rows under the real position fy of a picture given by its top row and stride (in pixels), and
// the weight of the lower row.
ScaleRows RowsAt(const u32* top, i64 stridePixels, int width, int height, double fy, u32* ty);
