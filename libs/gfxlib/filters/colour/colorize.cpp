/*
 * Tints pixels towards one hue. Start turns the parameters into a 65536-entry table of finished
 * tints, indexed by saturation and value, and MapRow looks each pixel up there and blends the
 * result over the original colour. The parameters are read only in Start, so a change to them
 * needs another Start.
 */
#include "gfxlib/filters/colour/colorize.h"

#include "gfxlib/filterdescription.h"
#include "image/colormodels.h"

#include <cmath>

// clang-format off
const char FilterColorize::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1004")
    FILTER_RECORD_ENTRY("name", "Colorize")
    FILTER_RECORD_ENTRY("params",
        "pct Intensity; def=80;"
        "pct Pureness; def=30;"
        "color Color; def=#F0C050;");
// clang-format on

namespace {

constexpr const char* kIntensity = "Intensity";
constexpr const char* kPureness = "Pureness";
constexpr const char* kColor = "Color";

} // namespace

void FilterColorize::Start() {
    if (!host) return;
    FilterParams& p = *host->params;
    intensity_ = u32(p.GetIntByName(kIntensity, 65536));
    pureness_ = u32(p.GetIntByName(kPureness, 256));
    const u32 c = ARGBToHSV(u32(p.GetIntByName(kColor, 0)));
    hue_ = (c >> 16) & 255;
    saturation_ = (c >> 8) & 255;
    const u32 v = c & 255;
    // The root makes dark tint colours less dark: v = 255 gives 256, which leaves pixel values as
    // they are, v = 1 gives 16, and black gives 0, so its tint is black throughout.
    valueScale_ = v > 0 ? u32(std::sqrt(double(256 * v + v + 1))) : 0;
    // The tint depends on the pixel's saturation and value only: one entry for each pair, the two
    // tints already mixed by Pureness.
    mix_.resize(256 * 256);
    for (u32 sat = 0; sat < 256; sat++)
        for (u32 val = 0; val < 256; val++) {
            const u32 scaled = (val * valueScale_) >> 8;
            // Here the tint's saturation follows the pixel's own, scaled by (sat + 1) / 256; b
            // below takes the tint's full saturation whatever the pixel has. Pureness 0 yields a
            // alone, 256 yields b alone.
            const u32 a = HSVToARGB(hue_ << 16 | (((sat + 1) * saturation_) >> 8) << 8 | scaled);
            const u32 b = HSVToARGB(hue_ << 16 | saturation_ << 8 | scaled);
            u32 m = 0;
            for (int c = 0; c < 24; c += 8)
                m |= ((((a >> c) & 255) * (256 - pureness_) + ((b >> c) & 255) * pureness_) >> 8) << c;
            mix_[sat << 8 | val] = m;
        }
}

void FilterColorize::MapRow(const u32* in, u32* out, int w) {
    // The two weights add up to 65536, so a blended channel peaks at 255 * 65536, which fits 32
    // bits and shifts back to at most 255. This relies on intensity_ staying within 0 .. 65536.
    const u32 keep = 65536 - intensity_, tint = intensity_;
    const u32* mix = mix_.data();
    for (int i = 0; i < w; i++) {
        const u32 p = in[i];
        const u32 r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        // Saturation and value as the HSV form has them; the picture's own hue plays no part.
        const u32 hi = r > g ? r : g, lo = r < g ? r : g;
        const u32 max = hi > b ? hi : b, min = lo < b ? lo : b;
        // Black has max 0 and takes saturation 0 instead of a division by zero.
        const u32 sat = max ? 255 - colormodel_detail::Divide(min * 255, max) : 0;
        const u32 m = mix[sat << 8 | max];
        out[i] = (p & 0xFF000000u) | ((r * keep + ((m >> 16) & 255) * tint) >> 16) << 16 |
                 ((g * keep + ((m >> 8) & 255) * tint) >> 16) << 8 | ((b * keep + (m & 255) * tint) >> 16);
    }
}
