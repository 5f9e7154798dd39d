// The kernel of "Texturize": one row of one pass, in place. Each interior pixel moves towards the
// pixel the texture's slope points at (the red channel read as a height field) and takes spillW /
// 256 of it. Rows run in scan order over the same array, so a pixel sees its neighbours' new
// values: the passes are serial by definition.
#pragma once

#include "image/types.h"

// a and texture are w x h words; y in 1 .. h - 2. strength 0 .. 100, spillW 0 .. 255.
void TextureReliefRow(u32* a, const u32* texture, int w, int h, int y, float strength, u32 spillW);
