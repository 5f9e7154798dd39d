// Helpers every codec shares: choosing a pixel format, sub-byte pixel order, resolutions.
#pragma once

#include "image/types.h"

// The candidate nearest to wanted: an exact match at once, else the least cost of kind change and
// channel width (a narrower candidate is worse than any wider one); ties go to the earlier one.
// 0 for an empty list.
u32 FindNearestPixelFormat(const u32* list, u32 count, u32 wanted);

// Reverses the order of the bits-wide pixel groups inside each byte, complementing the result with
// invert set. Files store the leftmost pixel in the high bits, the image buffer in the low bits.
void ReverseSubBytePixels(u8* bytes, u32 count, u32 bitsPerPixel, bool invert);
void ReverseSubBytePixels(u8* bytes, u32 count, u32 bitsPerPixel);

namespace ImageCodec {
// Completes a resolution pair read from a file; values that truncate to 0 count as missing.
void CalcOptimalDpi(double& x, double& y);
} // namespace ImageCodec
