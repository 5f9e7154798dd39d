// FilterBlend: the product of two pictures byte by byte, so that white keeps the other picture and
// black gives black.
#pragma once

#include "gfxlib/gfxfilter.h"

class FilterBlend : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterBlend>(host); }

    static constexpr const char* kOperation = "Operation";

    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

private:
    int operation_ = 0;
};
