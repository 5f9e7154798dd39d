/*
 * Turns each pixel on one side of a brightness split into a fixed colour and copies the rest.
 * Start caches the parameters in members and MapRow reads only those, so Start has to run before
 * the first row and again after a parameter change.
 */
#include "gfxlib/filters/light/partialthreshold.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/common/pixelmath.h"

// clang-format off
const char Tal_Threshold::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x5340")
    FILTER_RECORD_ENTRY("name", "_Partial Threshold")
    FILTER_RECORD_ENTRY("params",
        "int Threshold; min=0; max=255;def=150;"
        "color Replacement color; def=0;"
        "bool Replace bright colors;");
// clang-format on

void Tal_Threshold::Start() {
    if (!host) return;
    FilterParams& p = *host->params;
    threshold_ = p.GetIntByName(kThreshold, 0);
    colour_ = u32(p.GetIntByName(kReplacementColor, 0));
    bright_ = p.GetIntByName(kReplaceBright, 0) != 0;
}

// The test is strict: at threshold 150 a smallest channel of 150 is still dark, 151 is bright.
void Tal_Threshold::MapRow(const u32* in, u32* out, int w) {
    const int t = threshold_;
    const u32 c = colour_;
    // The colour goes in as stored, alpha and all.
    if (bright_)
        for (int i = 0; i < w; i++) out[i] = t < int(MinChannel(in[i])) ? c : in[i];
    else
        for (int i = 0; i < w; i++) out[i] = t < int(MinChannel(in[i])) ? in[i] : c;
}
