// The steps that prepare a decoded frame picture (ARGB32, its hole transparent) for laying over a
// photo: finding the hole, settling the translucent parts outside it on the background, trimming
// what shows only background, and turning the picture a quarter.
#pragma once

#include "image/kelimage.h"
#include "image/rect.h"
#include "image/types.h"

// Finds the hole, the 4-connected region of pixels with alpha below 255 around the picture's
// centre, and returns its bounding box (at least the centre pixel). Every other pixel with alpha
// below 255 is laid over the background and made opaque, so translucent outer edges sit on it
// while the hole stays transparent. Iterative, so a hole of any size is safe.
IntRect FillOutside(KelImage& frame, u32 background);

// The smallest rectangle holding every pixel that differs from colour by more than 9 in some
// channel, alpha included; {0, 0, 0, 0} when there is none.
IntRect TrimRect(const KelImage& image, u32 colour);

// Turns the picture a quarter: clockwise when it is upright, back (three quarters) when it was
// turned; the hole turns with it. Returns the new turned state.
bool TurnFrame(KelImage& frame, IntRect& hole, bool turned);
