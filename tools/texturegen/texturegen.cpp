// Makes the nine built-in texture pictures from nothing but fixed seeds.
//
// Every picture is computed on a torus: the noise lattices, cell patterns, threads and strokes all
// repeat a whole number of times across the tile, so a picture drawn with wrap-around edges shows
// no seam. The red channel is a height field (light = raised) because the texture filters read it
// as relief; green and blue follow it with a slight tint. Each file is encoded at the finest
// quantisation that fits below its stored byte size and then padded up to that size exactly with
// comment segments in front of the end-of-image marker.
//
// Usage: texturegen OUTPUT_FOLDER [NAME...]   (with names, only those pictures are written)

#include "jpegio.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------------------------------------
// Random numbers and periodic noise

u32 Hash(u32 a, u32 b, u32 c) {
    u32 h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Uniform in [0, 1).
float Rand01(u32 a, u32 b, u32 c) {
    return float(Hash(a, b, c) >> 8) * (1.0f / 16777216.0f);
}

// Uniform in [-1, 1).
float RandSigned(u32 a, u32 b, u32 c) {
    return Rand01(a, b, c) * 2.0f - 1.0f;
}

int Wrap(int i, int n) {
    const int r = i % n;
    return r < 0 ? r + n : r;
}

float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Gradient noise whose lattice repeats every px cells in x and py cells in y; about [-1, 1].
float GradNoise(float x, float y, int px, int py, u32 seed) {
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int ix = int(fx0), iy = int(fy0);
    const float dx = x - fx0, dy = y - fy0;
    auto corner = [&](int cx, int cy, float ox, float oy) {
        const float a = Rand01(u32(Wrap(ix + cx, px)), u32(Wrap(iy + cy, py)), seed) * (2.0f * kPi);
        return std::cos(a) * ox + std::sin(a) * oy;
    };
    const float n00 = corner(0, 0, dx, dy), n10 = corner(1, 0, dx - 1, dy);
    const float n01 = corner(0, 1, dx, dy - 1), n11 = corner(1, 1, dx - 1, dy - 1);
    const float u = Fade(dx), v = Fade(dy);
    const float a = n00 + (n10 - n00) * u, b = n01 + (n11 - n01) * u;
    return (a + (b - a) * v) * 1.41421356f;
}

// One-dimensional gradient noise repeating every `period` cells; about [-1, 1].
float Noise1(float x, int period, u32 seed) {
    const float f0 = std::floor(x);
    const int i = int(f0);
    const float d = x - f0;
    const float g0 = RandSigned(u32(Wrap(i, period)), 0x51u, seed);
    const float g1 = RandSigned(u32(Wrap(i + 1, period)), 0x51u, seed);
    const float a = g0 * d, b = g1 * (d - 1.0f);
    return (a + (b - a) * Fade(d)) * 2.0f;
}

// A tile of w x h pixels; every function below repeats with it.
struct Tile {
    int w, h;
};

// Sum of octaves of gradient noise; the coarsest has `cells` lattice cells across the tile in x
// and `cells * aspect` in y (aspect stretches the grain along one axis).
float Fbm(const Tile& t, float x, float y, int cellsX, int cellsY, int octaves, float gain, u32 seed) {
    float sum = 0, amp = 1, norm = 0;
    int cx = cellsX, cy = cellsY;
    for (int k = 0; k < octaves; k++) {
        sum += amp * GradNoise(x / t.w * cx, y / t.h * cy, cx, cy, seed + u32(k) * 7919u);
        norm += amp;
        amp *= gain;
        cx *= 2;
        cy *= 2;
    }
    return sum / norm;
}

// Periodic cells: one jittered point per cell of a gx x gy grid over the tile.
struct Cells {
    int gx, gy;
    float jitter;
    u32 seed;
};

struct CellHit {
    float f1;     // distance to the nearest point
    float edge;   // distance to the nearest cell border
    u32 id;       // the nearest point's cell (wrapped), stable across the tile edge
    float cx, cy; // the nearest point, in the query's coordinates
};

CellHit NearestCell(const Tile& t, const Cells& c, float x, float y) {
    const float cw = float(t.w) / c.gx, ch = float(t.h) / c.gy;
    const int i0 = int(std::floor(x / cw)), j0 = int(std::floor(y / ch));
    struct Pt {
        float x, y;
        u32 id;
    };
    Pt pts[25];
    int n = 0;
    for (int j = j0 - 2; j <= j0 + 2; j++) {
        for (int i = i0 - 2; i <= i0 + 2; i++) {
            const u32 wi = u32(Wrap(i, c.gx)), wj = u32(Wrap(j, c.gy));
            const float ox = 0.5f + c.jitter * (Rand01(wi, wj, c.seed) - 0.5f);
            const float oy = 0.5f + c.jitter * (Rand01(wi, wj, c.seed ^ 0xA5A5A5u) - 0.5f);
            pts[n++] = {(float(i) + ox) * cw, (float(j) + oy) * ch, wj * u32(c.gx) + wi};
        }
    }
    int best = 0;
    float bestD = 1e30f;
    for (int k = 0; k < n; k++) {
        const float d = (pts[k].x - x) * (pts[k].x - x) + (pts[k].y - y) * (pts[k].y - y);
        if (d < bestD) {
            bestD = d;
            best = k;
        }
    }
    const Pt& p = pts[best];
    float edge = 1e30f;
    for (int k = 0; k < n; k++) {
        if (k == best) continue;
        const float nx = pts[k].x - p.x, ny = pts[k].y - p.y;
        const float len = std::sqrt(nx * nx + ny * ny);
        const float e = len * 0.5f - ((x - p.x) * nx + (y - p.y) * ny) / len;
        edge = std::min(edge, e);
    }
    return {std::sqrt(bestD), edge, p.id, p.x, p.y};
}

// Distance from q to the segment a-b, and the position t (0..1) of the closest point along it.
struct SegHit {
    float d, t, side;
};

SegHit Segment(float qx, float qy, float ax, float ay, float bx, float by) {
    const float ex = bx - ax, ey = by - ay;
    const float len2 = ex * ex + ey * ey;
    const float t = std::clamp(((qx - ax) * ex + (qy - ay) * ey) / len2, 0.0f, 1.0f);
    const float dx = qx - (ax + ex * t), dy = qy - (ay + ey * t);
    const float side = (dx * ey - dy * ex) >= 0 ? 1.0f : -1.0f;
    return {std::sqrt(dx * dx + dy * dy), t, side};
}

// Rounded cross-section of a thread: 1 on its axis, 0 at its rim; u is the distance over the radius.
float Round(float u) {
    return u >= 1.0f ? 0.0f : std::sqrt(1.0f - u * u);
}

// ---------------------------------------------------------------------------------------------
// Height fields

using HeightFn = std::function<float(float, float)>;

// Plain weave: warp threads run down, weft threads across, each passing over and under the
// others in turn. An even thread count keeps the over-under order periodic.
struct Weave {
    int threads;    // per tile, in each direction (even)
    float fill;     // thread width over thread pitch
    float thickVar; // spread of thread widths
    float slub;     // thickening and thinning along a thread
    float wobble;   // sideways drift of a thread, in pitches
    float lift;     // how far a thread rises where it passes over
    float fibre;    // strength of the fibre grain
    float priming;  // strength of the broad unevenness of the ground
    float twist;    // depth of the ply ridges
    u32 seed;
};

float WeaveHeight(const Tile& t, const Weave& w, float x, float y) {
    const float pitch = float(t.w) / w.threads;
    const float u = x / pitch - 0.5f, v = y / pitch - 0.5f; // thread k lies at coordinate k
    float z = -0.5f * w.lift; // the holes between threads, shallow: the ground shows through

    auto thread = [&](float along, float across, float alongPx, int k, u32 dirSeed, float liftSign) {
        const u32 kw = u32(Wrap(k, w.threads));
        const float drift = w.wobble * Noise1(alongPx / t.w * 6.0f, 6, dirSeed + kw * 31u);
        const float width = w.fill * (1.0f + w.thickVar * RandSigned(kw, 1u, dirSeed) +
                                      w.slub * Noise1(alongPx / t.w * 24.0f, 24, dirSeed + 977u + kw));
        const float d = std::fabs(across - (float(k) + drift)) / (0.5f * width);
        if (d >= 1.0f) return;
        // Over where the crossing thread index has the other parity.
        const float rise = liftSign * std::cos(kPi * (along - float(k)));
        // Plied yarn: faint diagonal ridges, a few per thread pitch.
        const float ply = 0.5f + 0.5f * std::cos(2.0f * kPi * (along * 2.5f + 0.5f * (across - float(k))));
        const float h = w.lift * rise + 0.55f * Round(d) * (0.9f + w.twist * ply);
        z = std::max(z, h);
    };
    const int iu = int(std::floor(u + 0.5f)), iv = int(std::floor(v + 0.5f));
    for (int k = iu - 1; k <= iu + 1; k++) thread(v, u, y, k, w.seed, 1.0f);          // warp
    for (int k = iv - 1; k <= iv + 1; k++) thread(u, v, x, k, w.seed + 5003u, -1.0f); // weft

    // Fibres lie along whichever thread is on top; a mix of both grains reads well enough.
    const float fibreWarp = GradNoise(x / t.w * (w.threads * 4), y / t.h * (w.threads / 2), w.threads * 4,
                                      w.threads / 2, w.seed + 11u);
    const float fibreWeft = GradNoise(x / t.w * (w.threads / 2), y / t.h * (w.threads * 4), w.threads / 2,
                                      w.threads * 4, w.seed + 12u);
    z += w.fibre * 0.5f * (fibreWarp + fibreWeft);
    z += w.priming * Fbm(t, x, y, 3, 3, 4, 0.55f, w.seed + 13u);
    return z;
}

// A network of cracks as in dried paint or mud: large plates split by deep cracks, with finer,
// shallower cracks inside the plates. The cell coordinates are warped by periodic noise so the
// cracks wander instead of running straight.
float CracksHeight(const Tile& t, float x, float y) {
    const u32 seed = 0xC4AC5u;
    const float wx = x + 9.0f * Fbm(t, x, y, 4, 4, 3, 0.5f, seed + 1u);
    const float wy = y + 9.0f * Fbm(t, x, y, 4, 4, 3, 0.5f, seed + 2u);
    const CellHit big = NearestCell(t, {7, 7, 0.85f, seed + 3u}, wx, wy);

    const float fx = wx + 4.0f * Fbm(t, x, y, 8, 8, 2, 0.5f, seed + 4u);
    const float fy = wy + 4.0f * Fbm(t, x, y, 8, 8, 2, 0.5f, seed + 5u);
    const CellHit small = NearestCell(t, {17, 17, 0.9f, seed + 6u}, fx, fy);

    // Crack width varies along the crack.
    const float width = 1.5f + 1.2f * (0.5f + 0.5f * Fbm(t, x, y, 8, 8, 2, 0.5f, seed + 7u));
    const float deep = 1.0f - Smoothstep(0.0f, width, big.edge);
    // Fine cracks fade out in places, as real ones stop part way across a plate.
    const float reach = Smoothstep(-0.1f, 0.35f, Fbm(t, x, y, 6, 6, 2, 0.5f, seed + 8u));
    const float fine = (1.0f - Smoothstep(0.0f, 0.9f, small.edge)) * reach;

    // Plates curl up a little at their rims as they dry, and each sits at its own height.
    const float curl = 0.18f * std::exp(-big.edge / 6.0f);
    const float plate = 0.08f * RandSigned(big.id, 3u, seed);
    float z = 0.75f + plate + curl - 1.1f * deep - 0.45f * fine;
    z += 0.06f * Fbm(t, x, y, 16, 16, 4, 0.6f, seed + 9u);
    return z;
}

// Pen crosshatching: two families of diagonal strokes scored into the paper (ink lines are low).
float CrosshatchHeight(const Tile& t, float x, float y) {
    const u32 seed = 0x4A7C4u;
    const int lines = 26; // strokes across the tile per family
    float ink = 0;
    for (int fam = 0; fam < 2; fam++) {
        const float sgn = fam == 0 ? 1.0f : -1.0f;
        const u32 fs = seed + u32(fam) * 1000u;
        // Along-stroke position; it repeats with the tile as the strokes do.
        const float along = fam == 0 ? x - y : x + y;
        const float phase0 = float(lines) * (x + sgn * y) / float(t.w);
        const float wob = 0.08f * Noise1(along / t.w * 8.0f, 8, fs + 1u);
        const float phase = phase0 + wob;
        const int k = int(std::floor(phase));
        const u32 kw = u32(Wrap(k, lines));
        const float d = std::fabs(phase - float(k) - 0.5f) * (float(t.w) / lines) * 0.70710678f;
        // Each stroke has its own weight and pressure, swelling and thinning along its length.
        const float press =
            0.55f + 0.25f * RandSigned(kw, 2u, fs) + 0.35f * Noise1(along / t.w * 10.0f, 10, fs + 100u + kw);
        const float halfWidth = std::max(0.3f, 0.9f + 0.5f * press);
        const float depth = std::clamp(press, 0.0f, 1.0f) * (1.0f - Smoothstep(0.4f, 1.0f, d / halfWidth));
        ink += depth * (fam == 0 ? 1.0f : 0.85f);
    }
    const float grain = Fbm(t, x, y, 32, 32, 3, 0.5f, seed + 9u);
    return 1.0f - 0.55f * std::min(ink, 1.6f) + 0.08f * grain +
           0.05f * Fbm(t, x, y, 4, 4, 3, 0.5f, seed + 8u);
}

// Sandstone: packed, rounded grains over soft bedding layers and weathered patches.
struct Sandstone {
    int grains;    // grain cells across the tile
    float dome;    // how much each grain bulges
    float pits;    // how many grains are missing
    float bedding; // strength of the layers
    int layers;    // layers across the tile
    float weather; // broad patches
    u32 seed;
};

float SandstoneHeight(const Tile& t, const Sandstone& s, float x, float y) {
    const CellHit g = NearestCell(t, {s.grains, s.grains, 0.9f, s.seed}, x, y);
    const float cell = float(t.w) / s.grains;
    // Rounded grains: highest at their middles, meeting their neighbours in shallow valleys.
    const float r = g.f1 / (0.8f * cell);
    const float bulge = 1.0f - std::min(r * r, 1.0f);
    float grain = s.dome * bulge * (0.5f + 0.5f * Rand01(g.id, 1u, s.seed));
    if (Rand01(g.id, 2u, s.seed) < s.pits) grain = -0.8f * s.dome * bulge;
    // Silt between the grains, finer than they are.
    const float silt = GradNoise(x / t.w * (s.grains * 2), y / t.h * (s.grains * 2), s.grains * 2,
                                 s.grains * 2, s.seed + 6u);
    // Layers run at a slight slant: one step down per tile keeps them periodic.
    const float layerPhase = (y + x / float(t.w) * (float(t.h) / s.layers)) / float(t.h) * s.layers +
                             0.6f * Fbm(t, x, y, 3, 3, 3, 0.5f, s.seed + 3u);
    // Layers come and go: their strength drifts across the stone.
    const float strength = Smoothstep(-0.3f, 0.6f, Fbm(t, x, y, 2, 3, 2, 0.5f, s.seed + 7u));
    const float band = 0.5f + 0.5f * std::sin(2.0f * kPi * layerPhase);
    float z = grain + 0.12f * s.dome * silt + s.bedding * strength * band * band;
    z += s.weather * Fbm(t, x, y, 4, 4, 5, 0.55f, s.seed + 4u);
    return z;
}

// Twisted floss: diagonal ridges along the thread, the way plied strands catch the light.
float Floss(float alongPx, float across, float pitch) {
    return 0.82f + 0.18f * std::cos(2.0f * kPi * (alongPx / pitch + 0.6f * across));
}

// Cross-stitch on an even-weave ground: every cell holds an X whose top leg lies over the bottom
// one; the needle holes at the cell corners show as dimples.
float CrossStitchHeight(const Tile& t, float x, float y) {
    const u32 seed = 0x57C1u;
    const int cells = 12;
    const float cs = float(t.w) / cells;
    const int ci = int(std::floor(x / cs)), cj = int(std::floor(y / cs));

    // Ground: a fine weave of 4 threads per cell with holes at the corners.
    const float gu = x / cs * 4.0f, gv = y / cs * 4.0f;
    float z =
        0.3f + 0.1f * (0.5f + 0.5f * std::cos(2.0f * kPi * gu)) * (0.5f + 0.5f * std::cos(2.0f * kPi * gv));
    {
        const float hx = x - std::round(x / cs) * cs, hy = y - std::round(y / cs) * cs;
        z -= 0.6f * std::exp(-(hx * hx + hy * hy) / (0.016f * cs * cs));
    }
    for (int j = cj - 1; j <= cj + 1; j++) {
        for (int i = ci - 1; i <= ci + 1; i++) {
            const u32 id = u32(Wrap(j, cells) * cells + Wrap(i, cells));
            const float x0 = i * cs, y0 = j * cs;
            for (int leg = 0; leg < 2; leg++) {
                const u32 ls = seed + u32(leg) * 17u;
                const float m = 0.15f * cs;
                const float j1 = 0.04f * cs * RandSigned(id, 1u, ls),
                            j2 = 0.04f * cs * RandSigned(id, 2u, ls);
                float ax, ay, bx, by;
                if (leg == 0) { // bottom leg: lower left to upper right
                    ax = x0 + m + j1, ay = y0 + cs - m, bx = x0 + cs - m, by = y0 + m + j2;
                } else { // top leg: upper left to lower right
                    ax = x0 + m, ay = y0 + m + j1, bx = x0 + cs - m + j2, by = y0 + cs - m;
                }
                const float r = cs * (0.15f + 0.015f * RandSigned(id, 3u, ls));
                const SegHit s = Segment(x, y, ax, ay, bx, by);
                if (s.d >= r) continue;
                const float len = std::hypot(bx - ax, by - ay);
                const float ends = Smoothstep(0.0f, 0.16f, s.t) * Smoothstep(1.0f, 0.84f, s.t);
                const float prof = Round(s.d / r) * Floss(s.t * len, s.side * s.d / r, 2.6f);
                const float h = (0.45f + 0.6f * prof + (leg == 1 ? 0.22f : 0.0f)) * (0.35f + 0.65f * ends);
                z = std::max(z, h);
            }
        }
    }
    return z + 0.03f * Fbm(t, x, y, 32, 32, 2, 0.5f, seed + 9u);
}

// Satin-stitch blocks laid in a basket pattern: each block is filled with parallel stitches,
// neighbouring blocks turned by a right angle, the ground showing in narrow gutters.
float SatinHeight(const Tile& t, float x, float y) {
    const u32 seed = 0x5A71u;
    const int blocks = 8;
    const int perBlock = 7;
    const float bs = float(t.w) / blocks;
    const float gap = 0.05f * bs;
    const int bi = int(std::floor(x / bs)), bj = int(std::floor(y / bs));

    // Ground: an even weave.
    const float gu = x / t.w * 128.0f, gv = y / t.h * 128.0f;
    float z =
        -0.1f + 0.12f * (0.5f + 0.5f * std::cos(2.0f * kPi * gu)) * (0.5f + 0.5f * std::cos(2.0f * kPi * gv));

    for (int j = bj - 1; j <= bj + 1; j++) {
        for (int i = bi - 1; i <= bi + 1; i++) {
            const u32 id = u32(Wrap(j, blocks) * blocks + Wrap(i, blocks));
            const bool across = ((i + j) & 1) == 0;
            // Local frame: s runs along the stitches, q across them.
            const float lx = x - i * bs, ly = y - j * bs;
            const float s = across ? lx : ly, q = across ? ly : lx;
            const float span = bs - 2.0f * gap;
            const float pitch = span / perBlock;
            const float slant = 0.08f * pitch * RandSigned(id, 1u, seed);
            for (int k = 0; k < perBlock; k++) {
                const float c = gap + (k + 0.5f) * pitch;
                const float e0 = 0.6f * RandSigned(id * 31u + u32(k), 2u, seed);
                const float e1 = 0.6f * RandSigned(id * 31u + u32(k), 3u, seed);
                const SegHit h = Segment(s, q, gap + e0, c - slant * 4.0f, bs - gap + e1, c + slant * 4.0f);
                const float r = 0.5f * pitch * (1.0f + 0.06f * RandSigned(id * 31u + u32(k), 4u, seed));
                if (h.d >= r) continue;
                const float ends = Smoothstep(0.0f, 0.05f, h.t) * Smoothstep(1.0f, 0.95f, h.t);
                const float prof = Round(h.d / r) * Floss(h.t * span, h.side * h.d / r, 3.2f);
                const float hz = (0.35f + 0.55f * prof + 0.04f * RandSigned(id * 31u + u32(k), 5u, seed)) *
                                 (0.3f + 0.7f * ends);
                z = std::max(z, hz);
            }
        }
    }
    return z + 0.03f * Fbm(t, x, y, 64, 64, 2, 0.5f, seed + 9u);
}

// ---------------------------------------------------------------------------------------------
// Rendering and encoding

struct Picture {
    int w, h;
    std::vector<u8> rgb;
};

// Averages s x s samples per pixel so thin features are not aliased, then maps the heights between
// the given low and high percentiles onto [lo, hi].
Picture Render(const Tile& t, int ss, const HeightFn& fn, float lo, float hi, float greenMul, float blueMul) {
    std::vector<float> hgt(size_t(t.w) * size_t(t.h));
    for (int y = 0; y < t.h; y++) {
        for (int x = 0; x < t.w; x++) {
            float sum = 0;
            for (int sy = 0; sy < ss; sy++)
                for (int sx = 0; sx < ss; sx++) sum += fn(x + (sx + 0.5f) / ss, y + (sy + 0.5f) / ss);
            hgt[size_t(y) * size_t(t.w) + size_t(x)] = sum / float(ss * ss);
        }
    }
    std::vector<float> sorted = hgt;
    std::sort(sorted.begin(), sorted.end());
    const float p0 = sorted[sorted.size() / 1000], p1 = sorted[sorted.size() - 1 - sorted.size() / 1000];
    Picture pic{t.w, t.h, std::vector<u8>(hgt.size() * 3)};
    for (size_t i = 0; i < hgt.size(); i++) {
        const float n = std::clamp((hgt[i] - p0) / (p1 - p0), 0.0f, 1.0f);
        const float r = lo + (hi - lo) * n;
        pic.rgb[i * 3 + 0] = u8(std::lround(r));
        pic.rgb[i * 3 + 1] = u8(std::lround(r * greenMul));
        pic.rgb[i * 3 + 2] = u8(std::lround(r * blueMul));
    }
    return pic;
}

// Baseline JFIF at a linear quantisation scale (percent of the standard tables).
std::vector<u8> EncodeTexture(const Picture& pic, int scale) {
    return jpegtools::EncodeJpeg(pic.rgb.data(), pic.w, pic.h, 3, {scale, true, false});
}

struct TextureDef {
    const char* name;
    size_t bytes;
    int size;
    int supersample;
    float lo, hi;
    float greenMul, blueMul;
    std::function<float(const Tile&, float, float)> height;
};

std::vector<TextureDef> Definitions() {
    const Weave fine{48, 0.92f, 0.08f, 0.10f, 0.05f, 0.45f, 0.05f, 0.06f, 0.0f, 0xCA01u};
    const Weave medium{32, 0.90f, 0.10f, 0.14f, 0.06f, 0.50f, 0.06f, 0.07f, 0.10f, 0xCA02u};
    const Weave coarse{20, 0.88f, 0.14f, 0.20f, 0.07f, 0.55f, 0.07f, 0.08f, 0.16f, 0xCA03u};
    const Sandstone fineSand{100, 0.30f, 0.03f, 0.2f, 7, 0.35f, 0x5A01u};
    const Sandstone coarseSand{56, 0.40f, 0.06f, 0.06f, 4, 0.30f, 0x5A02u};
    return {
        {"Canvas 1", 23007, 256, 3, 96, 240, 0.985f, 0.95f,
         [=](const Tile& t, float x, float y) { return WeaveHeight(t, fine, x, y); }},
        {"Canvas 2", 20664, 256, 3, 92, 240, 0.985f, 0.95f,
         [=](const Tile& t, float x, float y) { return WeaveHeight(t, medium, x, y); }},
        {"Canvas 3", 21002, 256, 3, 88, 240, 0.985f, 0.95f,
         [=](const Tile& t, float x, float y) { return WeaveHeight(t, coarse, x, y); }},
        {"Cracks", 17597, 256, 3, 40, 235, 0.98f, 0.95f, CracksHeight},
        {"Crosshatch", 22311, 256, 3, 60, 245, 1.0f, 1.0f, CrosshatchHeight},
        {"Sandstone 1", 20572, 256, 3, 110, 238, 0.97f, 0.90f,
         [=](const Tile& t, float x, float y) { return SandstoneHeight(t, fineSand, x, y); }},
        {"Sandstone 2", 16903, 256, 3, 100, 235, 0.965f, 0.89f,
         [=](const Tile& t, float x, float y) { return SandstoneHeight(t, coarseSand, x, y); }},
        {"Stitching 1", 17607, 256, 3, 90, 245, 0.99f, 0.97f, CrossStitchHeight},
        {"Stitching 2", 90317, 512, 2, 70, 240, 0.99f, 0.97f, SatinHeight},
    };
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: texturegen OUTPUT_FOLDER [NAME...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    int failures = 0;
    for (const TextureDef& def : Definitions()) {
        bool wanted = argc == 2;
        for (int a = 2; a < argc; a++) wanted = wanted || std::strcmp(argv[a], def.name) == 0;
        if (!wanted) continue;
        const Tile tile{def.size, def.size};
        const auto fn = [&](float x, float y) { return def.height(tile, x, y); };
        const Picture pic = Render(tile, def.supersample, fn, def.lo, def.hi, def.greenMul, def.blueMul);
        // Scale 1 is the finest quantisation; the first scale that fits wastes the least on padding.
        std::vector<u8> jpg;
        int scale = 1;
        for (; scale <= 5000; scale++) {
            jpg = EncodeTexture(pic, scale);
            if (jpg.size() + jpegtools::kMinJpegComment <= def.bytes || jpg.size() == def.bytes) break;
        }
        const size_t encoded = jpg.size();
        if (!jpegtools::PadJpegToSize(jpg, def.bytes, "Mirelle built-in texture")) {
            std::fprintf(stderr, "%s: cannot fit into %zu bytes\n", def.name, def.bytes);
            failures++;
            continue;
        }
        const std::string path = folder + "/" + def.name + ".jpg";
        if (!jpegtools::WriteFile(path, jpg)) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            failures++;
            continue;
        }
        std::printf("%-12s %4dx%-4d scale %3d  %6zu bytes + %4zu padding\n", def.name, def.size, def.size,
                    scale, encoded, def.bytes - encoded);
    }
    return failures == 0 ? 0 : 1;
}
