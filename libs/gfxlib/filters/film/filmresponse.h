// How each film of "Film black & white" renders colour: the grey level (0 .. 255) it gives a fully
// saturated colour at full value, by the colour's hue byte (256 steps around the circle, 0 red).
// The tables are made by tools/filmgen.
#pragma once

#include "image/types.h"

inline constexpr int kFilmCount = 10;

extern const u32 FilmResponse[kFilmCount][256];
