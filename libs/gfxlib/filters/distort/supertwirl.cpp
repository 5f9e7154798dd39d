/*
 * Fills each output pixel from a source pixel at the same distance from the centre but at another
 * angle. The turn is a sine of the distance, with time as its phase, and Wrap brings the resulting
 * position back into the picture. Source and target must have equal sizes, and only the part of
 * rect inside the picture is written.
 */
#include "gfxlib/filters/distort/supertwirl.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filterparams.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// clang-format off
const char TalvinTwirlFilter::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A1B0")
    FILTER_RECORD_ENTRY("name", "Supertwirl")
    FILTER_RECORD_ENTRY("params",
        "pct Strength; def=50;"
        "pct Deform; def=40;");
// clang-format on

namespace {

// The source coordinate of one output coordinate, wrapped into 0 .. size - 1.
inline int Wrap(float v, int size) {
    // Clamping first keeps the conversion to 64 bits in range; a position that is not finite reads
    // index 0.
    i64 c = std::isfinite(v) ? i64(std::clamp(v, -1e15f, 1e15f)) % size : 0;
    // The remainder takes the sign of the dividend: -3 with size 10 gives -3, then 7.
    return int(c < 0 ? c + size : c);
}

} // namespace

void TalvinTwirlFilter::RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) {
    (void)length;
    if (!src || !dst || !src->pixels || !dst->pixels || !params) return;
    const int w = src->width, h = src->height;
    if (w <= 0 || h <= 0 || dst->width != w || dst->height != h) return;
    const int strength = params->GetIntByName(kStrength, 0);
    const int deform = params->GetIntByName(kDeform, 0);
    const float cx = float(w / 2), cy = float(h / 2);
    const float reach = std::sqrt(cx * cx + cy * cy);
    // A one-pixel picture has its centre on its only pixel: no distance to scale by.
    const float scale = reach > 0.0f ? reach : 1.0f;
    // Strength 50 swings up to about 1.43 radians either way.
    const double swing = strength * std::numbers::pi / 110.0;
    const double waves = deform * 0.16;
    const float halfW = float(w / 2), halfH = float(h / 2);
    const int x0 = std::max(rect.x, 0), x1 = std::min(rect.x + rect.w, w);
    const int y0 = std::max(rect.y, 0), y1 = std::min(rect.y + rect.h, h);
    for (int y = y0; y < y1; y++) {
        ReportProgress(float(y) / float(h), 0);
        if (Cancelled()) return;
        u32* out = dst->Row(y);
        const float dy = float(y) - cy;
        for (int x = x0; x < x1; x++) {
            const float dx = float(x) - cx;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float across = dx == 0.0f ? 0.1f : dx;
            float a = std::atan(dy / across);
            // atan covers only the right half of the circle, so the left half needs half a turn
            // more.
            if (across <= 0.0f) a += std::numbers::pi_v<float>;
            const float angle = float(std::sin(double(r / scale) * waves + double(time)) * swing + double(a));
            // The added width makes -0.5 at width 10 truncate to 9 instead of 0.
            const int sx = Wrap(float(w) + (halfW + std::cos(angle) * r), w);
            const int sy = Wrap(float(h) + (halfH + r * std::sin(angle)), h);
            out[x] = src->Row(sy)[sx];
        }
    }
}
