// Smooth gradient noise and its fractal sums, the raw stuff of wood grain, marble veins and wear.
#pragma once

#include <cmath>
#include <cstdint>

namespace framegen {

// Unsigned arithmetic wraps, so negative cells are fine, and the same cell and seed give the same
// value on each run.
inline uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// The slope is 0 at both ends, so neighbouring cells join without a visible seam.
inline float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Ten hash bits choose one of 1024 directions; the result is its dot product with the offset from
// that corner.
inline float Grad(int32_t x, int32_t y, uint32_t seed, float dx, float dy) {
    const float a = float(Hash(x, y, seed) & 1023u) * (6.2831853f / 1024.0f);
    return std::cos(a) * dx + std::sin(a) * dy;
}

// About -0.7 .. 0.7, smooth, zero on the lattice.
inline float Noise(float x, float y, uint32_t seed = 0) {
    // floor, not a plain cast, keeps cells even below zero: x = -0.25 lies in cell -1 with dx
    // 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = int32_t(fx), iy = int32_t(fy);
    const float dx = x - fx, dy = y - fy;
    const float u = Fade(dx), v = Fade(dy);
    const float a = Grad(ix, iy, seed, dx, dy), b = Grad(ix + 1, iy, seed, dx - 1, dy);
    const float c = Grad(ix, iy + 1, seed, dx, dy - 1), d = Grad(ix + 1, iy + 1, seed, dx - 1, dy - 1);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Each octave has about twice the frequency and half the strength. The shifts and new seeds keep
// the octaves' zero points from lining up.
inline float Fbm(float x, float y, int octaves, uint32_t seed = 0) {
    float sum = 0, amp = 0.5f;
    for (int i = 0; i < octaves; i++) {
        sum += amp * Noise(x, y, seed + uint32_t(i) * 101u);
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.7f;
        amp *= 0.5f;
    }
    return sum;
}

// Sharp creases where the noise crosses zero: cracks and veins.
inline float Turbulence(float x, float y, int octaves, uint32_t seed = 0) {
    float sum = 0, amp = 0.5f;
    for (int i = 0; i < octaves; i++) {
        sum += amp * std::fabs(Noise(x, y, seed + uint32_t(i) * 131u));
        x = x * 2.1f + 3.3f;
        y = y * 2.1f + 7.9f;
        amp *= 0.5f;
    }
    return sum;
}

inline float Clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

inline float SmoothStep(float a, float b, float v) {
    const float t = Clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

inline float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace framegen
