// An anti-aliased line whose colour and alpha fade from one end to the other, the stroke of the fur,
// glitter and crayon filters. It steps along the major axis in 16.16 fixed point and puts a pair of
// pixels per step, split across the minor axis by the fraction there; the end point is not drawn.
// Each pixel is stored with its own alpha (the mode word 0x410 of KelImage::DrawPixel).
#pragma once

#include "image/types.h"

class KelImage;

void DrawFadingLine(KelImage& image, double x1, double y1, double x2, double y2, u32 c1, u32 c2);
