/*
 * Tints one row of pixels towards sepia, then lightens or darkens each by a grain value. The
 * constructor precomputes a colour per brightness, so that the row loop needs a table lookup
 * instead of an HSV conversion.
 */
#include "gfxlib/filters/aging/agetone.h"

#include "image/colormodels.h"

AgeTone::AgeTone(u32 hue, u32 saturation, u32 cast_, int lightVariance_)
    : cast(cast_), lightVariance(lightVariance_) {
    for (u32 v = 0; v < 256; v++) sepia[v] = HSVToARGB((hue & 255) << 16 | (saturation & 255) << 8 | v);
}

void AgeToneRow(const u32* src, u32* dst, int n, const AgeTone& tone, const i32* grain, u32 k, u32 step) {
    const u32 cc = tone.cast, keep = 256 - tone.cast;
    const int lv = tone.lightVariance;
    for (int i = 0; i < n; i++, k += step) {
        const u32 p = src[i];
        // The HSV value is the largest channel.
        const u32 r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        u32 v = r > g ? r : g;
        v = v > b ? v : b;
        const u32 s = tone.sepia[v];
        // Two channels per multiply: 255 x 256 fits the 16 bits of each lane.
        const u32 rb = (((p & 0xFF00FFu) * keep + (s & 0xFF00FFu) * cc) >> 8) & 0xFF00FFu;
        const u32 gg = (((p & 0xFF00u) * keep + (s & 0xFF00u) * cc) >> 8) & 0xFF00u;
        int n2 = grain[k & (kAgeGrainSize - 1)] + lv;
        // AgeShade needs -256 .. 256, as its factor is 256 minus the size of n; grain plus
        // variance can exceed that.
        n2 = n2 < -256 ? -256 : (n2 > 256 ? 256 : n2);
        dst[i] = AgeShade(rb | gg, n2);
    }
}
