// The glow mix of one line: the blurred line is screened over the source by an opacity that grows
// with the blurred pixel's squared brightness, so only bright surroundings glow.
#pragma once

#include "image/types.h"

// n pixels; gain scales the opacity in 1/64 (64 = the plain squared brightness). dst may be src.
void ScreenGlowLine(const u32* src, const u32* blurred, u32* dst, int n, int gain);
