// "Original": the picture as it is, through the normal filter path.
#pragma once

#include "gfxlib/gfxfilter.h"

class Mer_None : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_None>(host); }

    void GetLine(int x, int y, int w, ImageAccessor* out) override;
};
