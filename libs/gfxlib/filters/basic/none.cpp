/*
 * Copies each requested line of the first input unchanged to the output, four bytes per pixel;
 * without an input, a source line or a write line it leaves without flushing.
 */
#include "gfxlib/filters/basic/none.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "image/memory.h"

// clang-format off
const char Mer_None::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9000")
    FILTER_RECORD_ENTRY("name", "Original");
// clang-format on

void Mer_None::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || w <= 0) return;
    const u8* src = in->GetLinePtr(x, y, w, this);
    u8* dst = out->GetWriteLine(x, y, w);
    if (!src || !dst) return;
    MemCopy(dst, src, size_t(w) * 4);
    out->FlushWrite();
}
