/*
 * Lays the second input over the first, line by line. Start reads mode and opacity into members
 * and GetLine uses them for every line, so Start has to run first; until then both are 0.
 */
#include "gfxlib/filters/blend/blend.h"

#include "gfxlib/accessor.h"
#include "gfxlib/blend.h"
#include "gfxlib/filterdescription.h"
#include "image/memory.h"

// clang-format off
const char Mer_Blend::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9200")
    FILTER_RECORD_ENTRY("name", "Blend")
    FILTER_RECORD_ENTRY("input_names", "Input1|Input2")
    FILTER_RECORD_ENTRY("params",
        "opt Blend Method; items=%BLENDMODES;"
        "int Opacity; max=256; def=256;");
// clang-format on

void Mer_Blend::Start() {
    if (!host) return;
    FilterParams& p = *host->params;
    opacity_ = p.GetIntByName(kOpacity, 0);
    mode_ = p.GetIntByName(kBlendMethod, 0);
}

void Mer_Blend::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* base = GetInput(0);
    if (!base || w <= 0) return;
    const u8* a = base->GetLinePtr(x, y, w, this);
    ImageAccessor* layer = GetInput(1);
    // A missing layer is no error: b stays null and the base line is copied, whereas a missing
    // base or write line ends the call without a flush.
    const u8* b = layer ? layer->GetLinePtr(x, y, w, this) : nullptr;
    u8* o = out->GetWriteLine(x, y, w);
    if (!a || !o) return;
    if (b)
        BlendLineOpacity(reinterpret_cast<const u32*>(a), reinterpret_cast<const u32*>(b),
                         reinterpret_cast<u32*>(o), u32(w), mode_, opacity_);
    else
        // Nothing laid over the base.
        MemCopy(o, a, size_t(w) * 4);
    out->FlushWrite();
}
