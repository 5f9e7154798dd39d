// Packed 8-bit HSV and HSL (hue bits 16-23, saturation 8-15, value/lightness 0-7, alpha 24-31 kept).
#pragma once

#include "image/types.h"

u32 HSVToARGB(u32 hsv);
u32 ARGBToHSV(u32 argb);
u32 HSLToARGB(u32 hsl);
u32 ARGBToHSL(u32 argb);
