/*
 * Moves the source point of each pixel along its ray from the cell centre by a sine of its
 * offsets. Start must run first, as it opens the input and sets the cell size and amplitude that
 * GetLine hands to Shredder2Source. The points are held to the picture before sampling.
 */
#include "gfxlib/filters/shred/shredder2.h"

#include "gfxlib/filterdescription.h"

#include <algorithm>
#include <cmath>

// clang-format off
const char Tal_Shredder2::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5330")
    FILTER_RECORD_ENTRY("name", "_Shredder2")
    FILTER_RECORD_ENTRY("params",
        "int Parts; min=1; max=100; def=6;"
        "int Amplitude; min=1; max=3600; def=2;");
// clang-format on

void Shredder2Source(int x, int y, int cw, int ch, int w, int h, float amp, float* sx, float* sy) {
    const float cx = float((x / cw) * cw) + 0.5f * float(cw), cy = float((y / ch) * ch) + 0.5f * float(ch);
    float dx = float(x) - cx;
    const float dy = float(y) - cy;
    const float dist = std::sqrt(dx * dx + dy * dy);
    if (dx == 0.0f) dx = 1e-10f;
    const float a = std::atan(dy / dx);
    // With dx = dy = 10 and amp = 2 the ripple is sin(1) x 2 = 1.68, which takes the distance from
    // 14.14 to 15.82.
    float r = std::sin(dx * 0.1f * dy * 0.1f) * amp + dist;
    if (dx < 0.0f) r = -r;
    float px = cx + std::cos(a) * r, py = cy + std::sin(a) * r;
    // The negated test also sends a value that is not a number to 0.
    if (!(px >= 0.0f)) px = 0.0f;
    if (px >= float(w)) px = float(w - 1);
    if (!(py >= 0.0f)) py = 0.0f;
    if (py >= float(h)) py = float(h - 1);
    *sx = px;
    *sy = py;
}

void Tal_Shredder2::Start() {
    cw_ = ch_ = 0;
    if (!host || !OpenWrapSampler(GetInput(0), this, in_)) return;
    // Never more cells than pixels, so a cell is at least one pixel wide and high.
    const int d = std::min({in_.w, in_.h, host->params->GetIntByName(kParts, 0)});
    if (d <= 0) return;
    // A 100 x 4 picture with Parts = 6 gets d = 4 and cells of 25 x 1.
    cw_ = in_.w / d;
    ch_ = in_.h / d;
    amp_ = float(host->params->GetIntByName(kAmplitude, 0));
}

void Tal_Shredder2::GetLine(int x, int y, int w, ImageAccessor* out) {
    // Opacity 255 of 256: a 1/256 share of the pixel itself remains.
    WriteCellLine(x, y, w, 255, out, [&](int X, float* sx, float* sy) {
        Shredder2Source(X, y, cw_, ch_, in_.w, in_.h, amp_, sx, sy);
    });
}
