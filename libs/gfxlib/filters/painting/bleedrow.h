// The kernel of "Bleed": one row of one step, in place. At every interior pixel the texture's slope
// (its red channel read as a height field) picks which neighbour takes a mix of the pair, across
// and down; the steeper the slope and the larger the bias, the more the second colour wins. Rows
// run in scan order over the same array, so the colours flow along: the steps are serial.
#pragma once

#include "image/types.h"

// i and texture are w x h words; y in 1 .. h - 2. bias 0 .. 1; back 0 stores a falling slope's mix
// in the pixel itself, 1 in its left (or upper) neighbour.
void BleedRow(u32* i, const u32* texture, int w, int y, float bias, int back);
