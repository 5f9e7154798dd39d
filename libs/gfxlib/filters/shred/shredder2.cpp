#include "gfxlib/filters/shred/shredder2.h"

#include "gfxlib/accessor.h"
#include "gfxlib/blend.h"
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
    float r = std::sin(dx * 0.1f * dy * 0.1f) * amp + dist;
    if (dx < 0.0f) r = -r;
    float px = cx + std::cos(a) * r, py = cy + std::sin(a) * r;
    if (!(px >= 0.0f)) px = 0.0f;
    if (px >= float(w)) px = float(w - 1);
    if (!(py >= 0.0f)) py = 0.0f;
    if (py >= float(h)) py = float(h - 1);
    *sx = px;
    *sy = py;
}

void Tal_Shredder2::GetInputRect(IntRect* inputRect, int input) {
    if (ImageAccessor* in = GetInput(input)) *inputRect = IntRect(0, 0, in->GetWidth(), in->GetHeight());
}

void Tal_Shredder2::Start() {
    cw_ = ch_ = 0;
    if (!host || !OpenWrapSampler(GetInput(0), this, in_)) return;
    // Never more cells than pixels, so a cell is at least one pixel wide and high.
    const int d = std::min({in_.w, in_.h, host->params->GetIntByName(kParts, 0)});
    if (d <= 0) return;
    cw_ = in_.w / d;
    ch_ = in_.h / d;
    amp_ = float(host->params->GetIntByName(kAmplitude, 0));
}

void Tal_Shredder2::GetLine(int x, int y, int w, ImageAccessor* out) {
    if (!in_.rows || w <= 0) return;
    u32* dst = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
    if (!dst) return;
    if (cw_ == 0 || ch_ == 0) {
        for (int i = 0; i < w; i++) dst[i] = in_.Pixel(x + i, y);
    } else {
        for (int i = 0; i < w; i++) {
            float sx, sy;
            Shredder2Source(x + i, y, cw_, ch_, in_.w, in_.h, amp_, &sx, &sy);
            // Opacity 255 of 256: a 1/256 share of the pixel itself remains.
            dst[i] = MixPixel(in_.Pixel(x + i, y), in_.Bilinear(sx, sy), 255);
        }
    }
    out->FlushWrite();
}
