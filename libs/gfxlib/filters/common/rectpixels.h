// Whole rectangles and single pixels of a filter's input, as plain ARGB32 words.
#pragma once

#include "image/rect.h"
#include "image/types.h"

#include <vector>

class GfxFilter;
class ImageAccessor;

// The rectangle's rows, through the accessor's line cache of the consumer, into out (w x h words,
// row-major). Coordinates outside the image come through the accessor's edge modes. False when a
// line cannot be had; out is then cleared.
bool ReadRectPixels(ImageAccessor* input, const IntRect& rect, GfxFilter* consumer, std::vector<u32>& out);

// The pixel word at the truncated coordinates, edge-mapped.
u32 GetPixelValue(ImageAccessor* input, double x, double y);
