/*
 * Bleeds an image in place, guided by a texture of the same size. Render reads both into arrays,
 * calls BleedRow for each interior row, top to bottom, once per step, and then copies the image
 * array to the target. Each step works on the result of the one before, so neither steps nor rows
 * can be reordered or run in parallel without changing the picture.
 */
#include "gfxlib/filters/painting/bleed.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/rectpixels.h"
#include "gfxlib/filters/common/texturerect.h"
#include "gfxlib/filters/painting/bleedrow.h"
#include "image/memory.h"

#include <vector>

// clang-format off
const char Tal_Bleed::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5325")
    FILTER_RECORD_ENTRY("name", "_Bleed")
    FILTER_RECORD_ENTRY("params",
        "opt Texture; items=%TEXTURES; def=2;"
        "int Steps; min=1; max=32; def=3;"
        "int Bias; min=0; max=100; def=30;"
        "opt Bleeding ; items=Strong|Natural canvas; def=1;");
// clang-format on

namespace {

struct BleedSettings {
    int texture = 0;
    int steps = 1;
    float bias = 0; // 0 .. 1
    int back = 0;   // 0 "Strong", 1 "Natural canvas"
};

// The percentage becomes a fraction, 30 giving 0.3, and any Bleeding value other than 1 falls back
// to 0, as BleedRow uses back as an offset.
BleedSettings ReadSettings(FilterParams& p) {
    BleedSettings s;
    s.texture = p.GetIntByName(Tal_Bleed::kTexture, 0);
    s.steps = p.GetIntByName(Tal_Bleed::kSteps, 0);
    s.bias = float(p.GetIntByName(Tal_Bleed::kBias, 0) / 100.0);
    s.back = p.GetIntByName(Tal_Bleed::kBleeding, 0) == 1 ? 1 : 0;
    return s;
}

} // namespace

void Tal_Bleed::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host) return;
    const BleedSettings s = ReadSettings(*host->params);
    const int w = rect.w, h = rect.h;
    std::vector<u32> image, texture;
    if (!ReadRectPixels(in, rect, this, image)) return;
    // Without a texture the steps are skipped and the input goes out unchanged.
    if (ReadTextureRect(host, s.texture, rect, this, texture)) {
        bool cancelled = false;
        // BleedRow touches the rows above and below, so the first and last are left out as
        // centres; a rectangle under three rows high gets no bleeding.
        for (int step = 0; step < s.steps && !cancelled; step++)
            for (int y = 1; y < h - 1; y++) {
                host->Progress(float(y + step * h) / float(s.steps * h), y);
                if (host->MustCancel()) {
                    // The break leaves only the row loop; the flag stops the remaining steps. What
                    // was bled so far is still written.
                    cancelled = true;
                    break;
                }
                BleedRow(image.data(), texture.data(), w, y, s.bias, s.back);
            }
    }
    for (int y = 0; y < h; y++) {
        u8* line = target->GetWriteLine(rect.x, rect.y + y, w);
        if (!line) return;
        MemCopy(line, &image[size_t(y) * size_t(w)], size_t(w) * 4);
        target->FlushWrite();
    }
}
