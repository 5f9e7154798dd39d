// "Film black & white": grey as a chosen black-and-white film records colour. A grey pixel keeps its
// brightness; a coloured one is lightened or darkened by the film's response to its hue, the more
// the more saturated it is.
#pragma once

#include "gfxlib/gfxfilter.h"

class Mer_FilmGrayscale : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_FilmGrayscale>(host); }

    void GetLine(int x, int y, int w, ImageAccessor* out) override;
};
