#include "materialpictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kPi = 3.14159265358979f;

// A small fixed generator: the pictures must not change with the library's random numbers.
struct Lcg {
    std::uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

float Clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

float Smooth(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

struct Point {
    float x, y;
};

// Distance from p to the segment a-b, and where along it (0 .. 1) the nearest point lies.
float SegmentDistance(Point p, Point a, Point b, float* along) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
    t = Clamp01(t);
    *along = t;
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// A stroke along a cubic curve, thickest in its middle, tapering to its ends.
struct Stroke {
    Point c[4];
    float halfWidth;
    float brightness;
    float taper; // 0: even width, 1: pointed ends
};

constexpr int kStrokeSteps = 24;

float StrokeCoverage(const Stroke& s, Point p) {
    Point prev = s.c[0];
    float best = 0;
    for (int i = 1; i <= kStrokeSteps; i++) {
        const float t = float(i) / kStrokeSteps, u = 1 - t;
        const Point q{u * u * u * s.c[0].x + 3 * u * u * t * s.c[1].x + 3 * u * t * t * s.c[2].x +
                          t * t * t * s.c[3].x,
                      u * u * u * s.c[0].y + 3 * u * u * t * s.c[1].y + 3 * u * t * t * s.c[2].y +
                          t * t * t * s.c[3].y};
        float along;
        const float d = SegmentDistance(p, prev, q, &along);
        const float pos = (float(i - 1) + along) / kStrokeSteps;
        const float w = s.halfWidth * (1.0f - s.taper * std::pow(std::fabs(2 * pos - 1), 2.0f));
        // A soft edge a third of a pixel wide keeps hairlines visible after the supersampling.
        best = std::max(best, Clamp01((w - d) / 0.35f + 0.5f));
        prev = q;
    }
    return best * s.brightness;
}

struct Dot {
    Point c;
    float r, brightness;
};

float DotCoverage(const Dot& d, Point p) {
    const float dist = std::hypot(p.x - d.c.x, p.y - d.c.y);
    return Clamp01((d.r - dist) / 0.5f + 0.5f) * d.brightness;
}

struct Cell {
    std::vector<Stroke> strokes;
    std::vector<Dot> dots;
};

// Points stay 1.5 pixels inside the 16 x 16 cell: the filter samples it with a spline kernel.
Point Inside(Lcg& r) {
    return {r.Range(1.5f, 14.5f), r.Range(1.5f, 14.5f)};
}

Cell MakeCell(int index) {
    Lcg r{0x5C7A0000u + std::uint32_t(index) * 7919u};
    Cell c;
    const float angle = r.Range(0, kPi);
    const float ca = std::cos(angle), sa = std::sin(angle);
    auto across = [&](float len, float bend, float offset) {
        // A curve through the middle of the cell at the cell's angle, bent sideways.
        const Point m{8.0f - sa * offset, 8.0f + ca * offset};
        const Point a{m.x - ca * len, m.y - sa * len}, b{m.x + ca * len, m.y + sa * len};
        return std::array<Point, 4>{
            a, Point{a.x + ca * len * 0.66f - sa * bend, a.y + sa * len * 0.66f + ca * bend},
            Point{b.x - ca * len * 0.66f + sa * bend, b.y - sa * len * 0.66f - ca * bend}, b};
    };
    auto stroke = [&](const std::array<Point, 4>& p, float hw, float bright, float taper) {
        c.strokes.push_back(Stroke{{p[0], p[1], p[2], p[3]}, hw, bright, taper});
    };
    switch (index % 6) {
    case 0: // a long hair with a gentle bend
        stroke(across(6.3f, r.Range(-3.5f, 3.5f), r.Range(-1.5f, 1.5f)), 0.42f, 1.0f, 0.6f);
        break;
    case 1: // a straight scratch, sharp at both ends
        stroke(across(r.Range(4.5f, 6.3f), r.Range(-0.6f, 0.6f), 0), 0.85f, 1.0f, 1.0f);
        break;
    case 2: // dust: a few specks
        for (int i = 0, n = 3 + int(r.Next() * 5); i < n; i++)
            c.dots.push_back(Dot{Inside(r), r.Range(0.45f, 1.4f), r.Range(0.6f, 1.0f)});
        break;
    case 3: { // two parallel scratches, as from one grain of grit dragged twice
        const float bend = r.Range(-1.5f, 1.5f);
        stroke(across(5.8f, bend, -1.3f), 0.5f, 1.0f, 0.8f);
        stroke(across(4.2f, bend, 1.2f), 0.38f, 0.75f, 0.8f);
        break;
    }
    case 4: { // a curl of fibre: part of a circle
        const Point m{8.0f + r.Range(-1, 1), 8.0f + r.Range(-1, 1)};
        const float rad = r.Range(3.5f, 5.5f), a0 = r.Range(0, 2 * kPi), span = r.Range(2.2f, 3.6f);
        const float k = 4.0f / 3.0f * std::tan(span / 4.0f) * rad;
        const Point p0{m.x + rad * std::cos(a0), m.y + rad * std::sin(a0)};
        const Point p3{m.x + rad * std::cos(a0 + span), m.y + rad * std::sin(a0 + span)};
        stroke({p0, Point{p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)},
                Point{p3.x + k * std::sin(a0 + span), p3.y - k * std::cos(a0 + span)}, p3},
               0.45f, 1.0f, 0.7f);
        break;
    }
    default: { // a short tear: a bright stroke with a fainter branch
        const auto main = across(r.Range(3.5f, 5.5f), r.Range(-2.0f, 2.0f), 0);
        stroke(main, 1.05f, 1.0f, 1.0f);
        const Point b0 = Point{(main[1].x + main[2].x) / 2, (main[1].y + main[2].y) / 2};
        const Point b1{std::clamp(b0.x + r.Range(-4, 4), 1.5f, 14.5f),
                       std::clamp(b0.y + r.Range(-4, 4), 1.5f, 14.5f)};
        stroke({b0, b0, b1, b1}, 0.4f, 0.7f, 0.9f);
        c.dots.push_back(Dot{Inside(r), 0.6f, 0.8f});
        break;
    }
    }
    return c;
}

// Periodic value noise on a torus of `period` lattice cells per side.
struct TileNoise {
    int period;
    std::vector<float> v;
    TileNoise(int period_, std::uint32_t seed) : period(period_), v(size_t(period_) * size_t(period_)) {
        Lcg r{seed};
        for (float& x : v) x = r.Next() * 2 - 1;
    }
    float At(int x, int y) const {
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        return v[size_t(y) * size_t(period) + size_t(x)];
    }
    // u, v in 0 .. 1 across the tile.
    float Sample(float u, float w) const {
        const float x = u * period, y = w * period;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
        const float top = At(x0, y0) + (At(x0 + 1, y0) - At(x0, y0)) * fx;
        const float bottom = At(x0, y0 + 1) + (At(x0 + 1, y0 + 1) - At(x0, y0 + 1)) * fx;
        return top + (bottom - top) * fy;
    }
};

} // namespace

MaterialPicture DrawScratches() {
    constexpr int kCells = 16, kSize = 16, kSuper = 4;
    MaterialPicture pic{kCells * kSize, kSize, std::vector<float>(size_t(kCells * kSize * kSize) * 3)};
    for (int cell = 0; cell < kCells; cell++) {
        const Cell c = MakeCell(cell);
        for (int y = 0; y < kSize; y++)
            for (int x = 0; x < kSize; x++) {
                float sum = 0;
                for (int sy = 0; sy < kSuper; sy++)
                    for (int sx = 0; sx < kSuper; sx++) {
                        const Point p{x + (sx + 0.5f) / kSuper, y + (sy + 0.5f) / kSuper};
                        float v = 0;
                        for (const Stroke& s : c.strokes) v = std::max(v, StrokeCoverage(s, p));
                        for (const Dot& d : c.dots) v = std::max(v, DotCoverage(d, p));
                        sum += v;
                    }
                const float v = sum / (kSuper * kSuper);
                float* out = &pic.rgb[(size_t(y) * size_t(pic.w) + size_t(cell * kSize + x)) * 3];
                out[0] = out[1] = out[2] = v;
            }
    }
    return pic;
}

MaterialPicture DrawGlint() {
    constexpr int kSize = 128;
    MaterialPicture pic{kSize, kSize, std::vector<float>(size_t(kSize * kSize) * 3)};
    const float c = (kSize - 1) / 2.0f, edge = c - 1.0f;
    // Four long rays and four short diagonal ones; widths in pixels at the centre.
    struct Ray {
        float angle, length, width, brightness;
    };
    // The sprite is shrunk to a few dozen pixels or less, so the rays are broad enough to survive.
    const Ray rays[] = {{0, edge, 4.2f, 1.0f},         {kPi / 2, edge, 4.2f, 1.0f},
                        {kPi, edge, 4.2f, 1.0f},       {3 * kPi / 2, edge, 4.2f, 1.0f},
                        {kPi / 4, 40, 3.2f, 0.6f},     {3 * kPi / 4, 40, 3.2f, 0.6f},
                        {5 * kPi / 4, 40, 3.2f, 0.6f}, {7 * kPi / 4, 40, 3.2f, 0.6f}};
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++) {
            const float dx = x - c, dy = y - c, r = std::hypot(dx, dy);
            // Nothing reaches the border: the sprite is added square by square.
            const float window = Clamp01(1.0f - std::pow(r / edge, 3.0f));
            const float core = std::exp(-(r / 5.5f) * (r / 5.5f));
            const float halo = 0.28f * std::exp(-(r / 20.0f) * (r / 20.0f));
            float rayLight = 0;
            for (const Ray& ray : rays) {
                const float along = dx * std::cos(ray.angle) + dy * std::sin(ray.angle);
                const float across = -dx * std::sin(ray.angle) + dy * std::cos(ray.angle);
                if (along < 0 || along > ray.length) continue;
                const float fade = 1.0f - along / ray.length;
                const float w = ray.width * (0.35f + 0.65f * fade);
                rayLight += ray.brightness * std::pow(fade, 1.4f) * std::exp(-(across / w) * (across / w));
            }
            const float light = Clamp01(core + halo + rayLight) * window;
            // The core is white, the rays a cool white.
            const float warm = core / (core + rayLight + 1e-6f);
            float* out = &pic.rgb[(size_t(y) * kSize + size_t(x)) * 3];
            out[0] = light * (0.86f + 0.14f * warm);
            out[1] = light * (0.93f + 0.07f * warm);
            out[2] = light;
        }
    return pic;
}

MaterialPicture DrawBumps() {
    constexpr int kSize = 256, kPits = 150;
    MaterialPicture pic{kSize, kSize, std::vector<float>(size_t(kSize * kSize) * 3)};
    const TileNoise octaves[] = {
        {4, 0xB0001u}, {8, 0xB0002u}, {16, 0xB0003u}, {32, 0xB0004u}, {64, 0xB0005u}};
    const float weights[] = {0.22f, 0.28f, 0.22f, 0.14f, 0.08f};
    const TileNoise grain(128, 0xB0006u);
    struct Pit {
        float x, y, r, depth;
    };
    std::vector<Pit> pits;
    Lcg r{0xB0007u};
    for (int i = 0; i < kPits; i++) {
        const float radius = 2.0f + 9.0f * r.Next() * r.Next();
        pits.push_back({r.Range(0, kSize), r.Range(0, kSize), radius, r.Range(0.5f, 1.0f)});
    }
    std::vector<float> h(size_t(kSize * kSize));
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            float f = 0;
            for (int o = 0; o < 5; o++) f += weights[o] * octaves[o].Sample(u, v);
            // Corrosion eats into the low parts more: deepen the valleys of the mottle.
            f = f < 0 ? f * 1.4f : f;
            float pit = 0;
            for (const Pit& p : pits) {
                // Distances across the seam, so that the tile repeats.
                float dx = std::fabs(x + 0.5f - p.x), dy = std::fabs(y + 0.5f - p.y);
                dx = std::min(dx, kSize - dx);
                dy = std::min(dy, kSize - dy);
                const float d = std::sqrt(dx * dx + dy * dy) / p.r;
                if (d < 1.0f) {
                    pit -= p.depth * (1.0f - d * d) * (1.0f - d * d);
                } else if (d < 1.5f) {
                    const float t = (d - 1.0f) / 0.5f; // a raised rim around the hole
                    pit += 0.25f * p.depth * std::sin(t * kPi);
                }
            }
            h[size_t(y) * kSize + size_t(x)] = f + 0.55f * pit + 0.07f * grain.Sample(u, v);
        }
    // Level 0.5 at the mean, the spread set by the outer percentiles.
    std::vector<float> sorted = h;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0;
    for (float x : h) mean += x;
    mean /= double(h.size());
    const float lo = sorted[sorted.size() / 200], hi = sorted[sorted.size() - 1 - sorted.size() / 200];
    const float spread = std::max(float(mean) - lo, hi - float(mean));
    for (size_t i = 0; i < h.size(); i++) {
        const float v = Clamp01(0.5f + 0.42f * (h[i] - float(mean)) / spread);
        pic.rgb[i * 3] = pic.rgb[i * 3 + 1] = pic.rgb[i * 3 + 2] = v;
    }
    return pic;
}
