// Packed 8-bit HSV and HSL (hue bits 16-23, saturation 8-15, value/lightness 0-7, alpha 24-31 kept),
// on a hue circle of 256 steps in six sectors. The integer rules are kept exactly (truncations
// included) because filters and presets were tuned against their results. Inline and free of
// divisions and data-dependent branches but one, since colour filters call them for every pixel.
#pragma once

#include "image/types.h"

#include <array>

namespace colormodel_detail {

// 2^32 / d + 1 for d = 1 .. 510 (entry 0 unused): n / d is (n * kReciprocal[d]) >> 32 for every
// n * d below 2^32, which covers every quotient below.
constexpr std::array<u64, 511> MakeReciprocals() {
    std::array<u64, 511> t{};
    for (u64 d = 1; d < t.size(); d++) t[d] = (u64(1) << 32) / d + 1;
    return t;
}
inline constexpr std::array<u64, 511> kReciprocal = MakeReciprocals();

inline u32 Divide(u32 n, u32 d) {
    return u32((u64(n) * kReciprocal[d]) >> 32);
}

struct Sorted {
    u32 max, mid, min, sector;
};

// The sector, from r >= g, r >= b, g >= b and g >= r (bits 0 to 3). Red largest with green = blue
// must be sector 0: sector 5 would give hue 256, which spills into the alpha byte. Other ties give
// the same hue from either neighbouring sector.
constexpr u8 SectorOf(bool rg, bool rb, bool gb, bool gr) {
    if (rg && rb) return gb ? 0 : 5;
    if (gb) return rb ? 1 : 2;
    return gr ? 3 : 4;
}
constexpr std::array<u8, 16> MakeSectors() {
    std::array<u8, 16> t{};
    for (int i = 0; i < 16; i++) t[size_t(i)] = SectorOf(i & 1, i & 2, i & 4, i & 8);
    return t;
}
inline constexpr std::array<u8, 16> kSector = MakeSectors();

inline Sorted SortChannels(u32 r, u32 g, u32 b) {
    const u32 hi = r > g ? r : g, lo = r < g ? r : g;
    const u32 max = hi > b ? hi : b, min = lo < b ? lo : b;
    const u32 bits = u32(r >= g) | u32(r >= b) << 1 | u32(g >= b) << 2 | u32(g >= r) << 3;
    return {max, r + g + b - max - min, min, kSector[bits]};
}

// Where the largest, middle and smallest channel go in each sector, as shifts.
struct Placement {
    u8 max, mid, min;
};
inline constexpr Placement kPlacement[6] = {
    {16, 8, 0}, {8, 16, 0}, {8, 0, 16}, {0, 8, 16}, {0, 16, 8}, {16, 0, 8},
};

inline u32 FromSorted(u32 max, u32 mid, u32 min, u32 sector) {
    const Placement p = kPlacement[sector];
    return max << p.max | mid << p.mid | min << p.min;
}

// Position within the sector, 0-256, rising from the sector's start in even sectors, on to the hue.
inline u32 Hue(const Sorted& s) {
    const u32 frac = Divide((s.mid - s.min) << 8, s.max - s.min);
    return ((s.sector & 1 ? 256 - frac : frac) + 256 * s.sector) / 6;
}

} // namespace colormodel_detail

inline u32 HSVToARGB(u32 hsv) {
    const u32 hue = (hsv >> 16) & 255, sat = (hsv >> 8) & 255, val = hsv & 255;
    const u32 h6 = hue * 6, sector = h6 >> 8;
    u32 f = h6 & 255;
    if (!(sector & 1)) f = 256 - f;
    const u32 min = ((256 - sat) * val) >> 8;
    const u32 mid = (((65536 - f * sat) * val) & 0xFF0000) >> 16;
    return (hsv & 0xFF000000u) | colormodel_detail::FromSorted(val, mid, min, sector);
}

inline u32 ARGBToHSV(u32 argb) {
    using namespace colormodel_detail;
    const u32 alpha = argb & 0xFF000000u;
    const u32 r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    if (r == g && g == b) return alpha | r;
    const Sorted s = SortChannels(r, g, b);
    const u32 sat = 255 - Divide(s.min * 255, s.max);
    return alpha | Hue(s) << 16 | sat << 8 | s.max;
}

inline u32 HSLToARGB(u32 hsl) {
    const u32 hue = (hsl >> 16) & 255, sat = (hsl >> 8) & 255, light = hsl & 255;
    const u32 h6 = hue * 6, sector = h6 >> 8;
    u32 f = h6 & 255;
    if (sector & 1) f = 256 - f;
    const u32 q = (sat + 1) * (light < 128 ? light : 255 - light);
    const u32 d = q >> 8;
    const u32 min = light - d;
    return (hsl & 0xFF000000u) | colormodel_detail::FromSorted(light + d, min + ((f * q) >> 15), min, sector);
}

inline u32 ARGBToHSL(u32 argb) {
    using namespace colormodel_detail;
    const u32 alpha = argb & 0xFF000000u;
    const u32 r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    if (r == g && g == b) return alpha | r;
    const Sorted s = SortChannels(r, g, b);
    const u32 light = (s.max + s.min) >> 1;
    const u32 sat = Divide((s.max - s.min) * 255, light < 128 ? s.max + s.min : 510 - s.max - s.min);
    return alpha | Hue(s) << 16 | sat << 8 | light;
}
