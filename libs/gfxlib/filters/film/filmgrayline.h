// The row loop of "Film black & white": the packed HSV form of each pixel worked out in place, its
// value scaled by the film's response to its hue as far as it is saturated.
#pragma once

#include "image/types.h"

// The grey of n pixels through one film's response table (256 entries by hue); alpha is kept.
// dst may be src.
void FilmGrayLine(const u32* src, u32* dst, int n, const u32* response);
