/*
 * Reads each output pixel from a position whose offset is the pixel's own offset from the centre
 * times the squared ratio of strength to distance. Animated runs add a shift that grows with the
 * frame time, and Fold brings both coordinates into the picture. The whole picture is written, and
 * both frames must have the same size.
 */
#include "gfxlib/filters/distort/vortex.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filterparams.h"

#include <cmath>

// clang-format off
const char CircleInversionsFilter::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A1C8")
    FILTER_RECORD_ENTRY("name", "Vortex")
    FILTER_RECORD_ENTRY("params",
        "pct Strength; def=15;"
        "int Circular speed; min=-100; max=100; def=25; animonly=true;"
        "int Radial speed; min=-100; max=100; def=0; animonly=true;");
// clang-format on

namespace {

// |trunc(v)| modulo size.
inline int Fold(float v, int size) {
    // Converting a NaN or an infinity to an integer is undefined, so it is caught before the cast.
    if (!std::isfinite(v)) return 0;
    const i64 c = i64(std::fmin(std::fabs(v), 1e15f));
    // The sign is dropped, so -3 and 3 both give 3: negative positions mirror instead of wrapping.
    return int(c % size);
}

} // namespace

void CircleInversionsFilter::RenderEffect(const EffectFrame* src, EffectFrame* dst, float time,
                                          float length) {
    (void)time;
    (void)length;
    if (!src || !dst || !src->pixels || !dst->pixels || !params || !host) return;
    const int w = src->width, h = src->height;
    if (w <= 0 || h <= 0 || dst->width != w || dst->height != h) return;
    const float k = float(params->GetDoubleByName(kStrength, 1500.0));
    const float cx = 0.5f * float(w), cy = 0.5f * float(h);
    float ox = 0.0f, oy = 0.0f;
    if (host->IsAnimated()) {
        AnimationFrame f;
        host->GetAnimationFrame(&f);
        ox = float(params->GetIntByName(kCircularSpeed, 0) * 10) * f.time;
        oy = float(params->GetIntByName(kRadialSpeed, 0) * 10) * f.time;
    }
    for (int y = 0; y < h; y++) {
        u32* out = dst->Row(y);
        const float dy = float(y) - cy;
        for (int x = 0; x < w; x++) {
            const float dx = float(x) - cx;
            // The small addend keeps the division finite at the centre.
            const float q = k / (std::sqrt(dx * dx + dy * dy) + 0.0001f);
            const float q2 = q * q;
            // An offset of length 2k shrinks to k / 2, and one of k / 2 grows to 2k.
            const int sx = Fold(dx * q2 + ox, w);
            const int sy = Fold(q2 * dy + oy, h);
            out[x] = src->Row(sy)[sx];
        }
    }
}
