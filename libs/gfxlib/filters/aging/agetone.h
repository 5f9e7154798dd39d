// The per-pixel steps of "Age": the shade towards white or black that grain and streaks use, and one
// row of the tone pass (sepia cast, then grain from a fixed table walked along the row).
#pragma once

#include "image/types.h"

// Pixel p's colour moved towards white by n / 256 (n >= 0, alpha 255) or towards black by -n / 256
// (n < 0, alpha 0); n in -256 .. 256.
inline u32 AgeShade(u32 p, int n) {
    if (n >= 0) {
        const u32 f = u32(256 - n);
        const u32 rb = ((((~p) & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
        const u32 g = ((((~p) & 0xFF00u) * f) >> 8) & 0xFF00u;
        return 0xFF000000u | ((0xFF00FFu - rb) | (0xFF00u - g));
    }
    const u32 f = u32(256 + n);
    return ((((p & 0xFF00FFu) * f) >> 8) & 0xFF00FFu) | ((((p & 0xFF00u) * f) >> 8) & 0xFF00u);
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
