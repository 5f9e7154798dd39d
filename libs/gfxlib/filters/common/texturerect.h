// A rectangle of one of the built-in textures, tiled from the picture's origin, as ARGB32 words.
#pragma once

#include "image/rect.h"
#include "image/types.h"

#include <vector>

class GfxFilter;
class GfxFilterHost;

// The texture of that index under the rectangle's coordinates, wrapped both ways; false (out
// cleared) when it cannot be had.
bool ReadTextureRect(GfxFilterHost* host, int index, const IntRect& rect, GfxFilter* consumer,
                     std::vector<u32>& out);
