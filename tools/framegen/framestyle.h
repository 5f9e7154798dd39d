// One frame design: its shape (outer edge and hole as distance fields), the height of its moulding
// and the material at every point, in units of the large picture (1024 high). The renderer lights
// the moulding from the top left, anti-aliases the edges and lets the frame cast a soft shadow into
// the hole.
#pragma once

#include "noise.h"

#include <algorithm>
#include <cmath>

namespace framegen {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator*(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb Mix(Rgb a, Rgb b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)};
}
inline Rgb Tint(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

struct Surface {
    Rgb albedo;
    float gloss = 0.2f;   // strength of the highlight
    float shininess = 20; // its tightness
    float metal = 0;      // 1: the highlight and reflections take the albedo's colour
    float occlusion = 1;  // darkening of recesses, 1 none
};

// The rectangle edge nearest to a point: which side (0 left, 1 top, 2 right, 3 bottom), the
// distance to it, the position along it and how far the point is from the mitre to the next side.
struct Side {
    int side = 0;
    float across = 0, along = 0, mitre = 0;
};

inline Side NearestSide(float x, float y, float w, float h) {
    const float d[4] = {x, y, w - x, h - y};
    int best = 0;
    for (int i = 1; i < 4; i++)
        if (d[i] < d[best]) best = i;
    float second = 1e9f;
    for (int i = 0; i < 4; i++)
        if (i != best && (i & 1) != (best & 1)) second = std::min(second, d[i]);
    Side s;
    s.side = best;
    s.across = d[best];
    s.along = (best & 1) ? x : y;
    s.mitre = second - d[best];
    return s;
}

// Signed distance to a rounded rectangle, negative inside.
inline float RoundRectSd(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Close to the signed distance of an ellipse, negative inside.
inline float EllipseSd(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    const float k = std::sqrt(dx * dx + dy * dy);
    // Scaled by the gradient's length so that the distance is right near the curve.
    const float gx = dx / rx, gy = dy / ry;
    const float g = std::sqrt(gx * gx + gy * gy) + 1e-6f;
    return (k - 1.0f) * k / g;
}

// The larger of a and b with the corner where they meet rounded over k units, so that shading
// shows no crease there.
inline float SmoothMax(float a, float b, float k) {
    const float h = Clamp01(0.5f + 0.5f * (a - b) / k);
    return b + (a - b) * h + k * h * (1.0f - h);
}

// Distance inside a rectangle to its nearest edge, with the creases along its diagonals smoothed.
inline float SoftEdgeDistance(float x, float y, float x0, float y0, float x1, float y1, float k) {
    const float d[4] = {x - x0, y - y0, x1 - x, y1 - y};
    float lo = std::min(std::min(d[0], d[1]), std::min(d[2], d[3]));
    float sum = 0;
    for (float v : d) sum += std::exp(-(v - lo) / k);
    return lo - k * std::log(sum);
}

// A rounded bead of radius r centred at c across the moulding; 0 off it.
inline float Bead(float t, float c, float r) {
    const float d = t - c;
    return d * d < r * r ? std::sqrt(r * r - d * d) : 0.0f;
}

// Wood grain running along a piece: growth rings cut at a shallow angle, fine fibres and pores.
struct WoodLook {
    Rgb light, dark;
    float ringScale = 0.16f; // rings per unit across
    float figure = 2.5f;     // how much the rings wander
    uint32_t seed = 1;
};

inline Rgb WoodColour(const WoodLook& w, float along, float across, uint32_t piece) {
    const uint32_t seed = w.seed * 977u + piece * 7919u;
    // Rings wander slowly along the piece; streaks of colour and fibres run straight along it.
    const float warp = w.figure * Fbm(along * 0.0012f, across * 0.01f, 3, seed);
    const float rings = across * w.ringScale + warp + 0.15f * Noise(along * 0.006f, across * 0.03f, seed + 5);
    const float f = rings - std::floor(rings);
    const float late = SmoothStep(0.0f, 0.1f, f) * (1.0f - SmoothStep(0.4f, 0.95f, f));
    const float fibre = 0.5f + Fbm(along * 0.012f, across * 0.8f, 3, seed + 11);
    const float streak = Fbm(along * 0.0007f, across * 0.045f, 3, seed + 13);
    const float pores = SmoothStep(0.25f, 0.45f, Noise(along * 0.2f, across * 2.2f, seed + 23));
    float k = 0.5f * late + 0.28f * fibre + 0.1f * pores + 0.45f * streak;
    k += 0.2f * Fbm(along * 0.002f, across * 0.002f, 2, seed + 31);
    return Mix(w.light, w.dark, Clamp01(k));
}

class FrameStyle {
public:
    virtual ~FrameStyle() = default;
    // The picture's width in units (the large picture's width in pixels); the height is 1024.
    float width = 800;
    static constexpr float kHeight = 1024;

    // Positive inside the picture's frame shape, the distance to its outer edge.
    virtual float Outer(float x, float y) const {
        return std::min(std::min(x, y), std::min(width - x, kHeight - y));
    }
    // Positive on the frame, negative in the hole: the distance to the hole's edge.
    virtual float Hole(float x, float y) const = 0;
    // The moulding's height in units, for lighting.
    virtual float Height(float x, float y) const = 0;
    virtual Surface Material(float x, float y) const = 0;
    // Opacity of the shadow the frame casts outside its outer edge (shown on the background).
    virtual float OuterShadow(float x, float y) const {
        (void)x;
        (void)y;
        return 0;
    }
    // How dark and how wide the shadow the frame casts into the hole is.
    float holeShadow = 0.55f, holeShadowReach = 9.0f;
};

} // namespace framegen
