// The glow's mix: the blurred line tinted by a colour and added to the source line.
#pragma once

#include "image/types.h"

namespace videofx {

// Per pixel and per red, green and blue: s + ((b x ((colour channel + 1) x gain)) >> 16), at most
// 255; alpha 0. gain 256 adds the blurred light at full strength. dst may be src or blurred.
void AddTinted(const u32* src, const u32* blurred, u32* dst, int n, u32 gain, u32 colour);

} // namespace videofx
