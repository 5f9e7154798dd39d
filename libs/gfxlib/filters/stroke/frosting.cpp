#include "gfxlib/filters/stroke/frosting.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/canvaswrite.h"
#include "gfxlib/filters/common/fadingline.h"
#include "gfxlib/filters/common/pixelmath.h"
#include "gfxlib/filters/common/rectpixels.h"

#include <cmath>
#include <cstring>
#include <vector>

// clang-format off
const char Tal_Frosting::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5338")
    FILTER_RECORD_ENTRY("name", "_Dust")
    FILTER_RECORD_ENTRY("params",
        "int Threshold; min=0; max=255; def=30;"
        "double Length; min=1; max=30; def=7;"
        "color Brush color; def=#7f7f7f;");
// clang-format on

void FurRandom::Seed(unsigned seed) {
    // A state buffer of 128 bytes selects the generator srand and rand use; initstate_r writes into
    // the previous state it finds in data_, so that must start empty.
    std::memset(&data_, 0, sizeof data_);
    initstate_r(seed, state_, sizeof state_, &data_);
}

i32 FurRandom::Next() {
    i32 r = 0;
    random_r(&data_, &r);
    return r;
}

namespace {

// Lightness of one row, the gradient's inputs.
void LumaRow(const u32* row, int w, int* out) {
    for (int x = 0; x < w; x++) out[x] = Luma3(row[x]);
}

} // namespace

void Tal_Frosting::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host) return;
    const float t = float(host->params->GetIntByName(kThreshold, 0));
    // The length is a double setting used in whole pixels: 7.9 draws as 7.
    const float len = float(host->params->GetIntByName(kLength, 0));
    const u32 brush = u32(host->params->GetIntByName(kBrushColor, 0)) & 0xFFFFFFu;
    const int w = rect.w, h = rect.h;
    std::vector<u32> p;
    if (!ReadRectPixels(in, rect, this, p) || !MakeCanvas(canvas_, p.data(), w, h)) return;

    random_.Seed(kSeed);
    const u32 c2 = 0x00FFFFFFu;
    std::vector<int> lumaA(static_cast<size_t>(w)), lumaB(static_cast<size_t>(w));
    int* top = lumaA.data();
    int* bottom = lumaB.data();
    LumaRow(p.data(), w, top);
    for (int y = 0; y < h - 1; y++) {
        host->Progress(float(y) / float(h), y);
        if (host->MustCancel()) break;
        LumaRow(&p[size_t(y + 1) * size_t(w)], w, bottom);
        const u32 r1 = u32(random_.Next());
        for (int x = 0; x < w - 1; x++) {
            const int a00 = top[x], a10 = top[x + 1], a01 = bottom[x], a11 = bottom[x + 1];
            const int gx = a10 - a00 + a11 - a01, gy = a11 - a10;
            const float m = std::sqrt(float(gx * gx + gy * gy));
            if (!(m > t)) continue;
            const u32 alpha = m >= t + 100.0f ? 255u : u32(int((m - t) / 100.0f * 255.0f)) & 255u;
            const u32 c1 = alpha << 24 | brush;
            // The sum wraps as a 32-bit signed number would; unsigned, so that it is defined.
            const i32 sum = i32(r1 + u32(random_.Next()));
            const float a = float(sum) + float(std::atan2(double(gy), double(gx)));
            const double s = double(m) * 0.01;
            float dx = float(std::cos(double(a)) * s), dy = float(std::sin(double(a)) * s);
            if (gx < 0) dx = -dx;
            dx *= len;
            dy *= len;
            const double fx = x, fy = y;
            DrawFadingLine(canvas_, fx, fy, fx + dx, fy + dy, c1, c2);
            DrawFadingLine(canvas_, fx, fy, fx - dx, fy - dy, c1, c2);
            DrawFadingLine(canvas_, fx, fy, fx - dx, fy + dy, c1, c2);
            DrawFadingLine(canvas_, fx, fy, fx + dx, fy - dy, c1, c2);
        }
        std::swap(top, bottom);
    }
    WriteCanvasOpaque(canvas_, rect, target);
}
