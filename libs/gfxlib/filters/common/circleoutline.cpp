/*
 * Draws a circle as a closed polygon of anti-aliased segments. Draw picks the vertex count from
 * the radius, takes the unit-circle points from Angles, scales them to pixel coordinates and
 * passes each pair to RingSegment. Other pixel formats and very large polygons go to
 * KelImage::DrawCircle instead.
 */
#include "gfxlib/filters/common/circleoutline.h"

#include "gfxlib/filters/common/sourcealphapixel.h"
#include "image/drawmode.h"
#include "image/kelimage.h"
#include "image/linesteps.h"
#include "image/pixelformats.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr DrawMode kRingMode = DM_SRC_ALPHA | DM_ANTIALIAS;
// Larger polygons are rare enough to go through the image's own drawing.
constexpr u32 kMaxTableVertices = 4096;

struct Canvas {
    u8* pixels;
    i64 stride;
    u32 width, height;
};

// KelImage::DrawLine between two vertices with kRingMode: the anti-aliased pair per step, the
// neighbour one column right on steep lines and one row down on flat ones.
void RingSegment(const Canvas& c, i32 x0, i32 y0, i32 x1, i32 y1, u32 argb) {
    LineSteps line(x0, y0, x1, y1);
    // The bound is inclusive, so both end points are drawn.
    for (u64 i = 0; i <= line.n; i++) {
        u32 onPoint, onNeighbour;
        line.Pair(i, argb, &onPoint, &onNeighbour);
        PutSourceAlpha(c.pixels, c.stride, c.width, c.height, line.x, line.y, onPoint);
        PutSourceAlpha(c.pixels, c.stride, c.width, c.height, line.NeighbourX(), line.NeighbourY(),
                       onNeighbour);
        line.Next();
    }
}

i32 Coord(double v) {
    // Converting a double outside the 32-bit range to an integer is undefined, hence the clamp
    // before the cast.
    return i32(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

} // namespace

const double* CircleOutline::Angles(u32 n) {
    // Growing the outer vector moves the inner ones without touching their buffers, so tables made
    // earlier keep their addresses.
    if (angles_.size() <= n) angles_.resize(n + 1);
    std::vector<double>& a = angles_[n];
    if (a.empty()) {
        a.resize(size_t(n) * 2);
        for (u32 i = 0; i < n; i++) {
            const double t = double(i) * (2.0 * std::numbers::pi) / n;
            a[i] = std::cos(t);
            a[n + i] = std::sin(t);
        }
    }
    return a.data();
}

void CircleOutline::Draw(KelImage& image, float cx, float cy, float r, u32 argb) {
    if (!image.HasPixels()) return;
    // About 4.24 vertices per pixel of radius: r = 10 gives 42.4, so 43 vertices, with sides of
    // roughly 1.5 pixels.
    const double len = 3.0 * std::sqrt(double(r) * r + double(r) * r);
    // Written as a negation so that a NaN radius is turned away as well.
    if (!(len < 2147483647.0)) return;
    const u32 n = u32(len) + 1;
    if (image.format != PF_ARGB32 || n > kMaxTableVertices) {
        image.DrawCircle(cx, cy, r, argb, kRingMode);
        return;
    }
    const double* cosines = Angles(n);
    const double* sines = cosines + n;
    const Canvas c{image.pixels, image.stride, image.width, image.height};
    const double rr = r, x = cx, y = cy;
    i32 px = Coord(cosines[0] * rr + x + 0.5), py = Coord(sines[0] * rr + y + 0.5);
    const i32 firstX = px, firstY = py;
    for (u32 i = 1; i <= n; i++) {
        // The last segment ends on the stored first vertex, which closes the outline exactly.
        const i32 qx = i < n ? Coord(cosines[i] * rr + x + 0.5) : firstX;
        const i32 qy = i < n ? Coord(sines[i] * rr + y + 0.5) : firstY;
        RingSegment(c, px, py, qx, qy, argb);
        px = qx;
        py = qy;
    }
}
