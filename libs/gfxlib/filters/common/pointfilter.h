// PointFilter: the line loop of a filter that maps every pixel on its own, with no input margin: one
// input line through the accessor's cache, one output line, flushed. The subclass maps a row of
// ARGB32 words in MapRow.
#pragma once

#include "gfxlib/accessor.h"
#include "gfxlib/gfxfilter.h"

class PointFilter : public GfxFilter {
public:
    void GetLine(int x, int y, int w, ImageAccessor* out) override {
        ImageAccessor* in = GetInput(0);
        if (!in || w <= 0) return;
        const u8* src = in->GetLinePtr(x, y, w, this);
        u8* dst = out->GetWriteLine(x, y, w);
        if (!src || !dst) return;
        MapRow(reinterpret_cast<const u32*>(src), reinterpret_cast<u32*>(dst), w);
        out->FlushWrite();
    }

protected:
    virtual void MapRow(const u32* in, u32* out, int w) = 0;
};
