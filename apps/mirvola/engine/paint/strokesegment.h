// One painted segment as the window sends it, and the rules that turn it into dabs on a Stroke:
// where its end points may lie and how far apart the dabs are.
#pragma once

#include "engine/paint/stroke.h"

#include "image/rect.h"
#include "image/types.h"

struct StrokeSegment {
    i32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The segment begins a new stroke line; otherwise its first point was the last dab before.
    bool startLine = false;
    bool erase = false;
    // At the two end points, 0 .. 255: tablet pressure, or 255 without a tablet.
    int opacity1 = 255, opacity2 = 255;
    int radius1 = 255, radius2 = 255;
};

// Dab spacing in pixels for a brush of the given size at the two radii: wider for large brushes
// at full pressure, never below 1.
i32 StrokeSpacing(int brushSize, int radius1, int radius2);
// A coordinate held within one brush size of an image of the given extent.
i32 ClampStrokeCoord(i32 v, int brushSize, u32 extent);
// Where the masks can ever lie for an image of width x height painted with a brush of brushSize
// whose image is brushWidth x brushHeight: the held end points with the full brush around them.
// The stroke's slack limit.
IntRect StrokeReach(int brushSize, u32 brushWidth, u32 brushHeight, u32 width, u32 height);
// Stamps the segment into the stroke for an image of width x height painted with a brush of
// brushSize; the stroke's dirty rectangle then holds what changed.
void AddStrokeSegment(Stroke& stroke, const StrokeSegment& segment, int brushSize, u32 width, u32 height);
