// Recomposition of the picture the user sees: within a rectangle, composited = result (the base)
// blended with filtered through the stroke's live mask and the blend mode, or, in preview mode,
// at one constant weight everywhere.
#pragma once

#include "engine/paint/stroke.h"

#include "image/kelimage.h"
#include "image/rect.h"

struct CompositeImages {
    const KelImage& result;
    const KelImage& filtered;
    KelImage& composited;
};

struct CompositeSettings {
    int blendMode = 0;
    // The weight of filtered in preview mode is opacity x 255 / 100.
    bool preview = false;
    int opacityPercent = 100;
    // The caller knows result to be all white: its pixels are then never read, so that a picture
    // still on shared white pages stays unmapped.
    bool whiteBase = false;
};

// Recomposites rect, clipped to the images and, outside preview mode, to the mask. False, with
// nothing done, when there is nothing to recomposite: a rectangle of negative width, or no mask
// outside preview mode. The three images are 32-bit ARGB; pixels outside any of them are left.
bool RecompositeRect(const CompositeImages& images, const Stroke& stroke, const IntRect& rect,
                     const CompositeSettings& settings);

// The constant weight of preview mode and of fill all for an opacity in percent, 0 .. 255.
int OpacityWeight(int opacityPercent);
