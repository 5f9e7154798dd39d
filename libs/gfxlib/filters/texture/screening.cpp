/*
 * Turns the screen print into a table lookup. Init fetches the pattern once, Start computes an
 * output colour for each pattern row and brightness sum, and GetLine just indexes that table. An
 * empty table is the signal to pass the picture through, so Start clears it before any early
 * return. The pattern is held until the destructor releases it.
 */
#include "gfxlib/filters/texture/screening.h"

#include "builtinpatterns.h"
#include "gfxlib/accessor.h"
#include "gfxlib/blend.h"
#include "gfxlib/filterdescription.h"

#include <cmath>

// clang-format off
const char Tal_Screening::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5332")
    FILTER_RECORD_ENTRY("name", "_Screening")
    FILTER_RECORD_ENTRY("params",
        "pct Darkness level; def=50;"
        "color Dark; def=0;"
        "color Light; def=#ffffff;"
        "pct Smoothness; def=10;");
// clang-format on

namespace {

constexpr const char* kDarknessLevel = "Darkness level";
constexpr const char* kDark = "Dark";
constexpr const char* kLight = "Light";
constexpr const char* kSmoothness = "Smoothness";

struct ScreeningSettings {
    double darkness = 0; // 0 .. 3.5
    u32 dark = 0, light = 0;
    double smooth = 0; // 0 .. 1
};

ScreeningSettings ReadSettings(FilterParams& p) {
    ScreeningSettings s;
    // The percentages arrive scaled to the ranges noted on the fields: a level of 50 gives 1.75.
    s.darkness = p.GetDoubleByName(kDarknessLevel, 3.5);
    s.dark = u32(p.GetIntByName(kDark, 0));
    s.light = u32(p.GetIntByName(kLight, 0));
    s.smooth = p.GetDoubleByName(kSmoothness, 1.0);
    return s;
}

} // namespace

Tal_Screening::~Tal_Screening() {
    GfxFilterHost::ReleaseImage(pattern_);
    pattern_ = nullptr;
}

void Tal_Screening::Init() {
    if (!host) return;
    pattern_ = host->GetResourceImage(kScreenPattern, 0, 0, 0);
    if (pattern_) {
        pattern_->xEdgeMode = EDGE_CLAMP;
        pattern_->yEdgeMode = EDGE_CLAMP;
    }
}

void Tal_Screening::Start() {
    colours_.clear();
    patternHeight_ = 0;
    if (!host || !pattern_ || pattern_->GetWidth() <= 0 || pattern_->GetHeight() <= 0) return;
    const ScreeningSettings s = ReadSettings(*host->params);
    // lo and hi bound the soft transition around 1. Smoothness 0.1 gives 0.91 and about 1.07;
    // smoothness 0 makes both 1, a hard edge.
    const double lo = 1.0 - 0.9 * s.smooth;
    const double hi = std::pow(1.0 / lo, 0.7);
    // At smoothness 0 the difference is zero, so the division is avoided; no value then falls
    // between the bounds, and k goes unused.
    const double k = s.smooth > 1e-5 ? 256.0 / (hi - lo) : 256.0;
    // Column scale in fixed point: multiplied by S and shifted right by 20, it gives S * width /
    // 768. For width 64 the brightest S, 765, lands in column 63, so the column stays inside the
    // pattern. The product fits a 32-bit int up to a width of 2056.
    const int colFactor = (pattern_->GetWidth() << 12) / 3;
    patternHeight_ = pattern_->GetHeight();
    colours_.resize(size_t(patternHeight_) * (kMaxBrightness + 1));
    for (int row = 0; row < patternHeight_; row++) {
        u32* out = &colours_[size_t(row) * (kMaxBrightness + 1)];
        for (int S = 0; S <= kMaxBrightness; S++) {
            u8 q[16] = {};
            pattern_->GetPixel((colFactor * S) >> 20, row, q);
            const int T = q[0] + q[1] + q[2];
            // The ratio is 1 where S equals T * darkness + 1: with T 100 and darkness 1.75 the
            // switch from dark to light lies at 176. Adding 1 keeps the divisor above zero for a
            // black pattern pixel.
            const double v = S / (T * s.darkness + 1.0);
            if (v <= lo) {
                out[S] = s.dark;
            } else if (v >= hi) {
                out[S] = s.light;
            } else {
                double f = std::trunc((v - lo) * k);
                if (f > 256.0) f = 256.0;
                out[S] = MixPixel(s.dark, s.light, u32(f));
            }
        }
    }
}

void Tal_Screening::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || w <= 0) return;
    const u32* src = reinterpret_cast<const u32*>(in->GetLinePtr(x, y, w, this));
    u32* dst = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
    if (!src || !dst) return;
    if (colours_.empty()) {
        // No pattern: nothing to screen with, so the picture passes unchanged.
        for (int i = 0; i < w; i++) dst[i] = src[i];
    } else {
        int row = y % patternHeight_;
        // The remainder is negative for a negative y: with height 8, y -3 gives -3 and then row 5.
        if (row < 0) row += patternHeight_;
        const u32* colours = &colours_[size_t(row) * (kMaxBrightness + 1)];
        for (int i = 0; i < w; i++) {
            const u32 p = src[i];
            // The sum is at most 765, the last entry of a table row; the source alpha plays no
            // part.
            dst[i] = colours[((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)];
        }
    }
    out->FlushWrite();
}
