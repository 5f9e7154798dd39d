// Mixing a rectangle read through an accessor with one colour, into an image.
#pragma once

#include "gfxlib/accessor.h"
#include "image/kelimage.h"

// Row r of rect, read from in for the consumer, is mixed with the colour into row r of dst from column
// 0: per channel (input * (256 - weight) + colour * weight) >> 8, weight 0 .. 256. dst must be a 32-bit
// image; rows and columns beyond it are left out.
void BlendRectWithColour(ImageAccessor* in, KelImage* dst, u32 colour, u32 weight, const IntRect& rect,
                         GfxFilter* consumer);
