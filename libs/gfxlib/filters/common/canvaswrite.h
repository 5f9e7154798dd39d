// The last step of the filters that draw on a copy of their input: the drawing, row by row, into
// the target at the output rectangle's place, made opaque.
#pragma once

#include "image/rect.h"

class ImageAccessor;
class KelImage;

// canvas is an ARGB32 image of the rectangle's size.
void WriteCanvasOpaque(const KelImage& canvas, const IntRect& rect, ImageAccessor* target);

// canvas becomes a w x h ARGB32 copy of the pixels (w x h words); false when it cannot be made.
bool MakeCanvas(KelImage& canvas, const u32* pixels, int w, int h);
