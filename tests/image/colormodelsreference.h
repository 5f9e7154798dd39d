// The colour model conversions in their plain form, with a division per quotient and a branch per
// sector: the reference the inline ones are checked against, for every input.
#pragma once

#include "image/types.h"

namespace colormodel_reference {

namespace detail {

struct Sorted {
    u32 max, mid, min, sector;
};

// Which channel is largest and smallest decides the sector. Red largest with green = blue must be
// sector 0: sector 5 would give hue 256, which spills into the alpha byte. Other ties give the same
// hue from either neighbouring sector.
inline Sorted SortChannels(u32 r, u32 g, u32 b) {
    if (r >= g && r >= b) return g >= b ? Sorted{r, g, b, 0} : Sorted{r, b, g, 5};
    if (g >= b) return r >= b ? Sorted{g, r, b, 1} : Sorted{g, b, r, 2};
    return g >= r ? Sorted{b, g, r, 3} : Sorted{b, r, g, 4};
}

inline u32 FromSorted(u32 max, u32 mid, u32 min, u32 sector) {
    u32 r, g, b;
    switch (sector) {
    case 0:
        r = max, g = mid, b = min;
        break;
    case 1:
        g = max, r = mid, b = min;
        break;
    case 2:
        g = max, b = mid, r = min;
        break;
    case 3:
        b = max, g = mid, r = min;
        break;
    case 4:
        b = max, r = mid, g = min;
        break;
    default:
        r = max, b = mid, g = min;
        break;
    }
    return r << 16 | g << 8 | b;
}

// Position within the sector, 0-256, rising from the sector's start in even sectors.
inline u32 HueFraction(const Sorted& s) {
    const u32 frac = ((s.mid - s.min) << 8) / (s.max - s.min);
    return s.sector & 1 ? 256 - frac : frac;
}

inline u32 Hue(const Sorted& s) {
    return (HueFraction(s) + 256 * s.sector) / 6;
}

} // namespace detail

using namespace detail;

inline u32 HSVToARGB(u32 hsv) {
    const u32 hue = (hsv >> 16) & 255, sat = (hsv >> 8) & 255, val = hsv & 255;
    const u32 h6 = hue * 6, sector = h6 >> 8;
    u32 f = h6 & 255;
    if (!(sector & 1)) f = 256 - f;
    const u32 min = ((256 - sat) * val) >> 8;
    const u32 mid = (((65536 - f * sat) * val) & 0xFF0000) >> 16;
    return (hsv & 0xFF000000u) | FromSorted(val, mid, min, sector);
}

inline u32 ARGBToHSV(u32 argb) {
    const u32 alpha = argb & 0xFF000000u;
    const u32 r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    if (r == g && g == b) return alpha | r;
    const Sorted s = SortChannels(r, g, b);
    const u32 sat = 255 - s.min * 255 / s.max;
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
    return (hsl & 0xFF000000u) | FromSorted(light + d, min + ((f * q) >> 15), min, sector);
}

inline u32 ARGBToHSL(u32 argb) {
    const u32 alpha = argb & 0xFF000000u;
    const u32 r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    if (r == g && g == b) return alpha | r;
    const Sorted s = SortChannels(r, g, b);
    const u32 light = (s.max + s.min) >> 1;
    const u32 sat = (s.max - s.min) * 255 / (light < 128 ? s.max + s.min : 510 - s.max - s.min);
    return alpha | Hue(s) << 16 | sat << 8 | light;
}

} // namespace colormodel_reference
