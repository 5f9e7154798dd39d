/*
 * Multiplies two inputs byte by byte, or copies the first. Start caches the operation that GetLine
 * tests on each line.
 */
#include "gfxlib/filters/blend/multiplyblend.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "image/memory.h"

// clang-format off
const char FilterBlend::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1013")
    FILTER_RECORD_ENTRY("name", "Blend")
    FILTER_RECORD_ENTRY("input_num", "2")
    FILTER_RECORD_ENTRY("params",
        "int Operation; items=Mul;");
// clang-format on

void FilterBlend::Start() {
    if (host) operation_ = host->params->GetIntByName(kOperation, 0);
}

void FilterBlend::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* first = GetInput(0);
    if (!first || w <= 0) return;
    const u8* a = first->GetLinePtr(x, y, w, this);
    ImageAccessor* second = GetInput(1);
    const u8* b = second ? second->GetLinePtr(x, y, w, this) : nullptr;
    u8* o = out->GetWriteLine(x, y, w);
    if (!a || !o) return;
    // Counts bytes, four to a pixel, so alpha is multiplied like the colours. The 510 added before
    // the shift keeps full scale: 255 x 255 + 510 = 65535, whose high byte is 255, also the
    // largest result the u8 has to hold.
    const size_t n = size_t(w) * 4;
    // Only "Mul" is defined; any other operation, or a missing second picture, passes the first through.
    if (operation_ == 0 && b)
        for (size_t i = 0; i < n; i++) o[i] = u8((u32(a[i]) * b[i] + 510) >> 8);
    else
        MemCopy(o, a, n);
    out->FlushWrite();
}
