// A pixel row mapped through a table of the sum of its three colour channels, eight pixels at a time
// where the processor gathers.
#pragma once

#include "image/types.h"

// out = table[r + g + b] for each pixel (766 entries).
void MapChannelSumRow(const u32* table, const u32* in, u32* out, int w);
