#include "gfxlib/filters/none.h"

#include "gfxlib/accessor.h"
#include "image/memory.h"

const char Mer_None::FilterDescriptionText[] = "\x01id\x02"
                                               "0x9000"
                                               "\x01name\x02"
                                               "Original";

void Mer_None::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || w <= 0) return;
    const u8* src = in->GetLinePtr(x, y, w, this);
    u8* dst = out->GetWriteLine(x, y, w);
    if (!src || !dst) return;
    MemCopy(dst, src, size_t(w) * 4);
    out->FlushWrite();
}
