/*
 * Copies the input rectangle into a pixel array, makes the canvas from that array, and draws on
 * the canvas alone. Brightness is read from the untouched array, so a line already drawn cannot
 * set off further stars. Arm lengths come from a table filled before the scan, and the finished
 * canvas goes to the target in one step at the end.
 */
#include "gfxlib/filters/stroke/sparklez.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/canvaswrite.h"
#include "gfxlib/filters/common/fadingline.h"
#include "gfxlib/filters/common/pixelmath.h"
#include "gfxlib/filters/common/rectpixels.h"

#include <vector>

// clang-format off
const char Tal_Sparklez::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5337")
    FILTER_RECORD_ENTRY("name", "_Sparklez")
    FILTER_RECORD_ENTRY("params",
        "int Threshold; min=0; max=255; def=165;"
        "int Sparkle brightness; min=1; max=100; def=11;"
        "int Length; min=1; max=100; def=33;");
// clang-format on

void Tal_Sparklez::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host) return;
    const int threshold = host->params->GetIntByName(kThreshold, 0);
    const int brightness = host->params->GetIntByName(kBrightness, 0);
    const int length = host->params->GetIntByName(kLength, 0);
    const int w = rect.w, h = rect.h;
    std::vector<u32> p;
    if (!ReadRectPixels(in, rect, this, p) || !MakeCanvas(canvas_, p.data(), w, h)) return;

    // Both colours are white and differ in alpha alone, so a line fades without changing hue. A
    // brightness of 11 gives 11 * 255 / 100 = 28 as the starting alpha.
    const u32 c1 = u32((brightness * 255) / 100) << 24 | 0xFFFFFFu, c2 = 0x00FFFFFFu;
    // The arm length depends on the lightness alone: one value per lightness above the threshold.
    float arm[256];
    for (int l = 0; l < 256; l++) {
        const float f = float(l);
        // The weight reaches just 255 / 1024, about a quarter, so Length has a mild effect: with
        // Length 33, lightness 255 gives 7.51 + 8.22 = 15.73. A Length of 10 makes the arms equal
        // at all lightnesses.
        arm[l] = (1.0f - f / 1024.0f) * 10.0f + (f / 1024.0f) * float(length);
    }
    for (int y = 0; y < h - 1; y++) {
        host->Progress(float(y) / float(h), y);
        // Cancelling ends the scan but not the method: the stars drawn so far are still written
        // out.
        if (host->MustCancel()) break;
        const u32* row = &p[size_t(y) * size_t(w)];
        for (int x = 0; x < w - 1; x++) {
            const int l = Luma3(row[x]);
            if (l <= threshold) continue;
            const double d = arm[l], fx = x, fy = y;
            DrawFadingLine(canvas_, fx, fy, fx + d, fy + d, c1, c2);
            DrawFadingLine(canvas_, fx, fy, fx - d, fy - d, c1, c2);
            DrawFadingLine(canvas_, fx, fy, fx - d, fy + d, c1, c2);
            DrawFadingLine(canvas_, fx, fy, fx + d, fy - d, c1, c2);
        }
    }
    WriteCanvasOpaque(canvas_, rect, target);
}
