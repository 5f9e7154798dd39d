/*
 * Amplifies faint detail bytes into visible lines, one row at a time. Start reads the settings
 * once, and GetLine turns the multiplier into a 16.16 fixed-point factor and hands the row to
 * SketchDetailRow. That either scales each byte by itself or writes one grey to all bytes of a
 * pixel, with results above 255 held at 255.
 */
#include "gfxlib/filters/sketch/sketchdetailline.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/filtercheck.h"

#include <cstring>

// clang-format off
const char FilterSketchDetailLine::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1010")
    FILTER_RECORD_ENTRY("name", "Sketch Detail Line")
    FILTER_RECORD_ENTRY("params",
        "opt Operation; items=Difference|Difference Inverted|Difference Color;"
        "int Multiplier; min=1; max=5000;");
// clang-format on

void FilterSketchDetailLine::Start() {
    if (!host) return;
    operation_ = host->params->GetIntByName(kOperation, 0);
    multiplier_ = host->params->GetIntByName(kMultiplier, 0);
}

void SketchDetailRow(const u8* in, u8* out, int w, int b, int operation, i32 q) {
    // Multiplier 5000 gives q = 3276800; times a byte sum of up to 4 x 255 over b it stays in 32 bits.
    const i32 perByte = q / b;
    if (operation == FilterSketchDetailLine::kDifferenceColor) {
        u8 scaled[256];
        for (int v = 0; v < 256; v++) {
            const i32 s = (i32(v) * q) >> 16;
            // Too large a product saturates instead of wrapping: at Multiplier 1000 byte 20 gives
            // 200, while byte 26 gives 260 and is stored as 255.
            scaled[v] = u8(s >= 0 && s <= 255 ? s : 255);
        }
        const size_t n = size_t(w) * size_t(b);
        for (size_t k = 0; k < n; k++) out[k] = scaled[in[k]];
        return;
    }
    // Any operation other than the two named ones is drawn as the plain difference.
    const bool inverted = operation == FilterSketchDetailLine::kDifferenceInverted;
    if (b == 4) {
        // The grey of every byte sum, as a whole pixel word.
        u32 greys[4 * 255 + 1];
        for (int s = 0; s <= 4 * 255; s++) {
            i32 v = (perByte * s) >> 16;
            if (v > 255) v = 255;
            greys[s] = u32(inverted ? 255 - v : v) * 0x01010101u;
        }
        for (int i = 0; i < w; i++, in += 4, out += 4) {
            const int s = in[0] + in[1] + in[2] + in[3];
            std::memcpy(out, &greys[s], 4);
        }
        return;
    }
    for (int i = 0; i < w; i++, in += b, out += b) {
        i32 s = 0;
        for (int k = 0; k < b; k++) s += in[k];
        i32 v = (perByte * s) >> 16;
        if (v > 255) v = 255;
        const u8 grey = u8(inverted ? 255 - v : v);
        for (int k = 0; k < b; k++) out[k] = grey;
    }
}

void FilterSketchDetailLine::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || w <= 0) return;
    const int b = in->BytesPerPixel();
    // SketchDetailRow divides by the pixel size, so the size is checked before the row is worked
    // on.
    FilterCheck(b >= 3, "iChannels >= 3", "filter_sketch_detail");
    const u8* src = in->GetLinePtr(x, y, w, this);
    u8* dst = out->GetWriteLine(x, y, w);
    if (!src || !dst) return;
    // 100 becomes 65536, a factor of 1. The shift comes before the division to keep the fraction:
    // 150 gives 98304, which is 1.5.
    const i32 q = (multiplier_ << 16) / 100;
    SketchDetailRow(src, dst, w, b, operation_, q);
    out->FlushWrite();
}
