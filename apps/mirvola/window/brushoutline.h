// The brush cursor's outline: the brush thresholded and bordered by one empty pixel on each side, each
// brush pixel on the border carrying the bits of its sides that face an empty neighbour.
#pragma once

#include "image/kelrle.h"

#include <memory>

class KelImage;

// Brush pixels (the first byte of each pixel, any format of 8 bits or more) below this are empty.
constexpr unsigned kBrushOutlineThreshold = 20;

// The edge-bit image of (w + 2) x (h + 2) 32-bit values, rows from the top.
void MakeBrushEdgeBits(const KelImage& brush, KelImage& edges);
std::unique_ptr<KelRleOutline> MakeBrushOutline(const KelImage& brush);
