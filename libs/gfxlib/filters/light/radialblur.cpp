/*
 * Smears a rectangle of the image along the lines through its centre. Render turns the parameters
 * into a RadialBlurSettings, reads the input into an array, lets RadialBlurPass rework it up to
 * three times and copies it to the target. Each pass picks the sampling method once, as a template
 * argument, and then visits rows and columns from the centre outward. The passes share the one
 * array, so a pixel may read values already changed in the same pass.
 */
#include "gfxlib/filters/light/radialblur.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/pixelmath.h"
#include "gfxlib/filters/common/rectpixels.h"
#include "image/memory.h"

#include <cmath>
#include <vector>

// clang-format off
const char Tal_RadialBlur::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5321")
    FILTER_RECORD_ENTRY("name", "_Radial Blur")
    FILTER_RECORD_ENTRY("params",
        "int Feedback; min=1; max=1000; def=980;"
        "int Step; min=0; max=100; def=40;"
        "int Mix; min=0; max=100; def=80;"
        "opt Method; items=Multiply|Constant step;def=1;");
// clang-format on

namespace {

// Covers the three low bytes only, so the top byte of the result is 0. Fractions are cut off, and
// the clamp to 0 .. 255 keeps one channel from spilling into the next.
inline u32 MixChannels(u32 sample, u32 current, float mix, float keep) {
    u32 out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        float v = float((sample >> sh) & 255) * mix + float((current >> sh) & 255) * keep;
        if (v < 0.0f) v = 0.0f;
        u32 c = u32(v);
        if (c > 255) c = 255;
        out |= c << sh;
    }
    return out;
}

// The pixels of one row from the centre column outward, left side first.
template <int M> void BlurRow(u32* a, int x0, int y0, int w, int h, int y, const RadialBlurSettings& s) {
    u32* row = a + size_t(y - y0) * size_t(w);
    const float fx0 = float(x0), fy0 = float(y0);
    const float cx = float(s.cx), cy = float(s.cy);
    auto one = [&](int x) {
        float sx, sy;
        if constexpr (M == Tal_RadialBlur::kMultiply) {
            // The sample lies on the line to the centre: with feedback 0.98 a pixel 100 columns
            // right of it samples 98 columns right.
            sx = cx + float(x - s.cx) * s.feedback;
            sy = cy + float(y - s.cy) * s.feedback;
        } else {
            const float ddx = float(s.cx - x), ddy = float(s.cy - y);
            // The small addend keeps the division finite at the centre, where both differences are
            // 0 and the pixel samples itself.
            const float d = std::sqrt(ddx * ddx + ddy * ddy) + 0.0001f;
            sx = float(x) + ddx / d * s.step;
            sy = float(y) + ddy / d * s.step;
        }
        // Sample positions are in image coordinates, while the array starts at (x0, y0).
        const u32 sample = SampleBilinearRgb(a, w, h, sx - fx0, sy - fy0);
        row[x - x0] = MixChannels(sample, row[x - x0], s.mix, s.keep);
    };
    const int right = x0 + w - 1;
    // The clamped starts visit each column once even when the centre lies outside the array. With
    // x0 = 0, w = 10 and cx = 50 this loop runs 9 .. 0 and the next, starting at 51, does nothing.
    for (int x = s.cx < right ? s.cx : right; x >= x0; x--) one(x);
    for (int x = s.cx + 1 > x0 ? s.cx + 1 : x0; x <= right; x++) one(x);
}

template <int M>
bool Pass(u32* a, int x0, int y0, int w, int h, const RadialBlurSettings& s,
          const std::function<bool()>& stop) {
    const int bottom = y0 + h - 1;
    // Rows follow the same scheme as the columns in BlurRow: the centre row and those above it
    // going up, then those below going down.
    for (int y = s.cy < bottom ? s.cy : bottom; y >= y0; y--) {
        if (stop()) return false;
        BlurRow<M>(a, x0, y0, w, h, y, s);
    }
    for (int y = s.cy + 1 > y0 ? s.cy + 1 : y0; y <= bottom; y++) {
        if (stop()) return false;
        BlurRow<M>(a, x0, y0, w, h, y, s);
    }
    return true;
}

} // namespace

bool RadialBlurPass(u32* a, int x0, int y0, int w, int h, const RadialBlurSettings& s,
                    const std::function<bool()>& stop) {
    // An empty array counts as a finished pass, not as a cancelled one.
    if (w <= 0 || h <= 0) return true;
    if (s.method == Tal_RadialBlur::kMultiply)
        return Pass<Tal_RadialBlur::kMultiply>(a, x0, y0, w, h, s, stop);
    return Pass<Tal_RadialBlur::kConstantStep>(a, x0, y0, w, h, s, stop);
}

void Tal_RadialBlur::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host) return;
    FilterParams& p = *host->params;
    RadialBlurSettings s;
    // The middle of the whole image: the target has the image's size.
    s.cx = target->GetWidth() >> 1;
    s.cy = target->GetHeight() >> 1;
    // Settings are scaled here: 980 becomes a factor of 0.98, a step of 40 becomes 4 pixels, and a
    // mix of 80 weighs 0.8 against 0.2 for the pixel itself.
    s.feedback = float(p.GetIntByName(kFeedback, 0)) * 0.001f;
    s.step = float(p.GetIntByName(kStep, 0)) * 0.1f;
    s.mix = float(p.GetIntByName(kMix, 0)) / 100.0f;
    s.keep = 1.0f - s.mix;
    s.method = p.GetIntByName(kMethod, 0) == kMultiply ? kMultiply : kConstantStep;
    std::vector<u32> a;
    if (!ReadRectPixels(in, rect, this, a)) return;
    // A pass over a big picture takes a while: a cancel request is heard every few rows, and ends
    // the passes as it would between them.
    int rows = 0;
    auto stop = [&] { return ++rows % 16 == 0 && host->MustCancel(); };
    for (int pass = 0; pass < 3; pass++) {
        host->Progress(float(pass) / 3.0f, rect.y);
        if (host->MustCancel()) break;
        // A cancelled pass leaves the array smeared in part; the loop below still writes it out.
        if (!RadialBlurPass(a.data(), rect.x, rect.y, rect.w, rect.h, s, stop)) break;
    }
    for (int y = 0; y < rect.h; y++) {
        u8* out = target->GetWriteLine(rect.x, rect.y + y, rect.w);
        if (!out) return;
        MemCopy(out, &a[size_t(y) * size_t(rect.w)], size_t(rect.w) * 4);
        target->FlushWrite();
    }
}
