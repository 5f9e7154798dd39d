/*
 * Works on a private copy of the input rectangle, which the relief kernel changes in place row by
 * row, once per pass, so a later pass displaces what the earlier one left. The texture is read for
 * the same rectangle, giving both arrays the same layout. The target is written after the passes;
 * if no texture can be read, it receives the picture as it was.
 */
#include "gfxlib/filters/texture/applytexture.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/rectpixels.h"
#include "gfxlib/filters/common/texturerect.h"
#include "gfxlib/filters/texture/texturerelief.h"
#include "image/memory.h"

#include <vector>

// clang-format off
const char Tal_ApplyTexture::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5328")
    FILTER_RECORD_ENTRY("name", "_ApplyTexture")
    FILTER_RECORD_ENTRY("params",
        "opt Texture; items=%TEXTURES; def=4;"
        "int Depth; min=1; max=10; def=2;"
        "int Spill; min=0; max=100; def=60;"
        "int Strength; min=0; max=100; def=30;");
// clang-format on

namespace {

struct TexturizeSettings {
    int texture = 0;
    int depth = 1;
    u32 spillW = 0;     // 0 .. 255
    float strength = 0; // 0 .. 100
};

TexturizeSettings ReadSettings(FilterParams& p) {
    TexturizeSettings s;
    s.texture = p.GetIntByName(Tal_ApplyTexture::kTexture, 0);
    s.depth = p.GetIntByName(Tal_ApplyTexture::kDepth, 0);
    const double spill = p.GetIntByName(Tal_ApplyTexture::kSpill, 0) / 100.0;
    // The fraction is cut off: a Spill of 50 gives 127. The top value is 255, and since the kernel
    // counts in 256ths, a pixel keeps a trace of its old colour even at 100.
    s.spillW = u32(spill * 255);
    s.strength = float(p.GetIntByName(Tal_ApplyTexture::kStrength, 0));
    return s;
}

} // namespace

void Tal_ApplyTexture::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host) return;
    const TexturizeSettings s = ReadSettings(*host->params);
    const int w = rect.w, h = rect.h;
    std::vector<u32> a, texture;
    if (!ReadRectPixels(in, rect, this, a)) return;
    if (ReadTextureRect(host, s.texture, rect, this, texture)) {
        bool cancelled = false;
        // The flag is tested here as well because the break below leaves just the row loop. The
        // first and last rows are skipped, as the kernel reads the texture rows above and below.
        for (int pass = 0; pass < s.depth && !cancelled; pass++)
            for (int y = 1; y < h - 1; y++) {
                // Progress runs across the passes: row 50 of the second of two passes over 100
                // rows reports 150 / 200 = 0.75.
                host->Progress(float(pass * h + y) / float(s.depth * h), y);
                if (host->MustCancel()) {
                    cancelled = true;
                    break;
                }
                TextureReliefRow(a.data(), texture.data(), w, h, y, s.strength, s.spillW);
            }
    }
    for (int y = 0; y < h; y++) {
        u8* line = target->GetWriteLine(rect.x, rect.y + y, w);
        // A refused line ends the output, leaving the rows below it unwritten.
        if (!line) return;
        MemCopy(line, &a[size_t(y) * size_t(w)], size_t(w) * 4);
        target->FlushWrite();
    }
}
