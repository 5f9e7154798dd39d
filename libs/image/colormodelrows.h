// The colour model conversions over rows of packed pixels, with the same results as the one-pixel
// forms of colormodels.h for every input. Eight pixels at a time where the processor can; in and out
// may be the same row.
#pragma once

#include "image/types.h"

void ARGBToHSVRow(const u32* in, u32* out, int n);
void HSVToARGBRow(const u32* in, u32* out, int n);
void ARGBToHSLRow(const u32* in, u32* out, int n);
void HSLToARGBRow(const u32* in, u32* out, int n);
