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
    valueScale_ = v > 0 ? u32(std::sqrt(double(256 * v + v + 1))) : 0;
}

void FilterColorize::MapRow(const u32* in, u32* out, int w) {
    const u32 keep = 65536 - intensity_, tint = intensity_;
    for (int i = 0; i < w; i++) {
        const u32 p = in[i];
        const u32 h = ARGBToHSV(p);
        const u32 s = (h >> 8) & 255, v = ((h & 255) * valueScale_) >> 8;
        const u32 a = HSVToARGB(hue_ << 16 | (((s + 1) * saturation_) >> 8) << 8 | v);
        const u32 b = HSVToARGB(hue_ << 16 | saturation_ << 8 | v);
        u32 result = p & 0xFF000000u;
        for (int c = 0; c < 24; c += 8) {
            const u32 m = (((a >> c) & 255) * (256 - pureness_) + ((b >> c) & 255) * pureness_) >> 8;
            result |= ((((p >> c) & 255) * keep + m * tint) >> 16) << c;
        }
        out[i] = result;
    }
}
