/*
 * Maps each pixel's HSL saturation through a 256-entry table. Start only reads the intensity;
 * GetLine rebuilds the table when the intensity differs from builtFor_, then hands over to
 * PointFilter::GetLine. MapRow reads that table, so the check has to come first.
 */
#include "gfxlib/filters/colour/colorboost.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/filtercheck.h"
#include "image/colormodelrows.h"

#include <cmath>

// clang-format off
const char FilterColorBoost::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1002")
    FILTER_RECORD_ENTRY("name", "Color boost")
    FILTER_RECORD_ENTRY("params",
        "int Intensity; min=-100; max=100; def=30;");
// clang-format on

namespace {

constexpr const char* kIntensity = "Intensity";

} // namespace

void FilterColorBoost::Start() {
    if (host) intensity_ = host->params->GetIntByName(kIntensity, 0);
}

void FilterColorBoost::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (in) FilterCheck(in->BytesPerPixel() == 4, "iBytesPerPixel == 4", "filter_color_boost");
    if (intensity_ != builtFor_) {
        builtFor_ = intensity_;
        const double f = intensity_ * 0.01;
        // At 30 the factor is 2.05 and the exponent 0.91, so saturation 64 becomes 139 and 128
        // already reaches 255. At -100 the factor is 0 and every pixel turns grey.
        const double mult = intensity_ >= 0 ? 1 + 3.5 * f : 1 + f;
        const double expo = intensity_ >= 0 ? 1 - 0.3 * f : 1;
        for (int s = 0; s < 256; s++) {
            const double m = s * mult / 255;
            // Scaling by 255.4 and truncating keeps a full 1 at 255, inside its byte, and makes
            // intensity 0 an identity table.
            table_[s] = u32(int(std::pow(m < 1 ? m : 1, expo) * 255.4)) << 8;
        }
        tableBuilds_++;
    }
    PointFilter::GetLine(x, y, w, out);
}

void FilterColorBoost::MapRow(const u32* in, u32* out, int w) {
    // Through the HSL form in the output row itself, a row at a time.
    ARGBToHSLRow(in, out, w);
    for (int i = 0; i < w; i++) out[i] = (out[i] & 0xFFFF00FFu) | table_[(out[i] >> 8) & 255];
    HSLToARGBRow(out, out, w);
}
