// The per-pixel steps of "Age": the shade towards white or black that grain and streaks use, and one
// row of the tone pass (sepia cast, then grain from a fixed table walked along the row).
#pragma once

#include "image/types.h"

// Pixel p's colour moved towards white by n / 256 (n >= 0, alpha 255) or towards black by -n / 256
// (n < 0, alpha 0); n in -256 .. 256.
inline u32 AgeShade(u32 p, int n) {
    // Without a branch, since the grain's sign is random: towards white is towards black of the
    // inverted colour, inverted back, and the inversion of the cleared alpha byte gives 255.
    const u32 invert = n >= 0 ? 0xFFFFFFFFu : 0u;
    const u32 f = u32(256 - (n >= 0 ? n : -n));
    const u32 x = (p ^ invert) & 0xFFFFFFu;
    const u32 y = ((((x & 0xFF00FFu) * f) >> 8) & 0xFF00FFu) | ((((x & 0xFF00u) * f) >> 8) & 0xFF00u);
    return y ^ invert;
}

struct AgeTone {
    // The sepia colour of every HSV value, from the fixed hue and the saturation.
    u32 sepia[256];
    // Weight of the sepia colour, 0 .. 256.
    u32 cast = 0;
    // Added to every grain value.
    int lightVariance = 0;

    AgeTone(u32 hue, u32 saturation, u32 cast_, int lightVariance_);
};

// The entries of the grain table: a power of two, so that the running index wraps by a mask.
constexpr u32 kAgeGrainSize = 8192;

// n pixels of one row: src to dst, the grain read at k, k + step, k + 2 step ... (mod the table).
void AgeToneRow(const u32* src, u32* dst, int n, const AgeTone& tone, const i32* grain, u32 k, u32 step);
