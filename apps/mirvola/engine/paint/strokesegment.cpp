/*
 * Turns a segment into one AddLine call, with end points held near the image and a dab distance
 * derived from brush size and radii. StrokeReach repeats the bounds of ClampStrokeCoord, so the
 * two must change together, or dabs could land outside the area it reports.
 */
#include "engine/paint/strokesegment.h"

#include <algorithm>
#include <cmath>
#include <limits>

i32 StrokeSpacing(int brushSize, int radius1, int radius2) {
    const double r1 = std::clamp(radius1, 0, 255), r2 = std::clamp(radius2, 0, 255);
    // The division brushSize / 4 is whole-numbered, so sizes below 16 give zero or less and end at
    // spacing 1. Size 64 at both radii 255 gives 0.998 * 13 = 12.97, cut to 12.
    const double v =
        (std::sqrt(r1) + std::sqrt(r2) + std::sqrt(std::min(r1, r2))) / 48.0 * (brushSize / 4 - 3);
    if (!(v >= 1.0)) return 1;
    return v >= double(std::numeric_limits<i32>::max()) ? std::numeric_limits<i32>::max() : i32(v);
}

i32 ClampStrokeCoord(i32 v, int brushSize, u32 extent) {
    const i64 s = std::max(brushSize, 0);
    // Brush size 20 and extent 100 allow -20 to 119.
    const i64 lo = -s, hi = s + i64(extent) - 1;
    return i32(std::clamp<i64>(v, lo, std::max(lo, std::min<i64>(hi, std::numeric_limits<i32>::max()))));
}

IntRect StrokeReach(int brushSize, u32 brushWidth, u32 brushHeight, u32 width, u32 height) {
    const i64 s = std::max(brushSize, 0);
    constexpr i64 lo = std::numeric_limits<i32>::min(), hi = std::numeric_limits<i32>::max();
    const i64 x0 = std::max(lo, -s - brushWidth / 2), y0 = std::max(lo, -s - brushHeight / 2);
    const i64 x1 = std::min(hi, s + i64(width) - 1 - brushWidth / 2 + brushWidth);
    const i64 y1 = std::min(hi, s + i64(height) - 1 - brushHeight / 2 + brushHeight);
    // The far edge minus a negative near edge can exceed 32 bits, hence the second cap.
    return IntRect(i32(x0), i32(y0), i32(std::min(hi, x1 - x0)), i32(std::min(hi, y1 - y0)));
}

void AddStrokeSegment(Stroke& stroke, const StrokeSegment& segment, int brushSize, u32 width, u32 height) {
    const i32 x1 = ClampStrokeCoord(segment.x1, brushSize, width);
    const i32 y1 = ClampStrokeCoord(segment.y1, brushSize, height);
    const i32 x2 = ClampStrokeCoord(segment.x2, brushSize, width);
    const i32 y2 = ClampStrokeCoord(segment.y2, brushSize, height);
    const i32 spacing = StrokeSpacing(brushSize, segment.radius1, segment.radius2);
    stroke.AddLine(x1, y1, x2, y2, spacing, segment.erase, segment.startLine ? 0 : 1, segment.opacity1,
                   segment.opacity2, segment.radius1, segment.radius2);
}
