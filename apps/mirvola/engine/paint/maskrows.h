// The row operations of painting into a stroke mask. Paint: m = max(m, min(255, s + v)); erase:
// m = min(m, max(0, s - v)); s is the start mask, m the live mask and v the paint amount, either
// a brush row scaled by an opacity, v = b x opacity >> 8, or one constant amount.
#pragma once

#include "image/types.h"

// opacity 0 .. 255. m may not overlap s or b.
void PaintMaskRow(u8* m, const u8* s, const u8* b, u32 n, u32 opacity, bool erase);
void FillMaskRow(u8* m, const u8* s, u8 amount, u32 n, bool erase);

// The same written out pixel by pixel: the reference the fast rows are checked against.
void PaintMaskRowPlain(u8* m, const u8* s, const u8* b, u32 n, u32 opacity, bool erase);
void FillMaskRowPlain(u8* m, const u8* s, u8 amount, u32 n, bool erase);
