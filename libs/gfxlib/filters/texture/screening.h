// "Screening": a two-colour screen print. A small built-in pattern serves as the threshold map: its
// column is picked by a pixel's brightness, its row by the output row, so the picture turns into
// horizontal lines that thicken as it brightens; Smoothness softens the lines' edges.
#pragma once

#include "gfxlib/gfxfilter.h"

#include <vector>

class Tal_Screening : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Screening>(host); }
    // The brightest R + G + B.
    static constexpr int kMaxBrightness = 765;

    ~Tal_Screening() override;

    void Init() override;
    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

    // The host's shared screen pattern (null without a host).
    ImageAccessor* Pattern() const { return pattern_; }

private:
    ImageAccessor* pattern_ = nullptr;
    int patternHeight_ = 0;
    // Of this run: the output colour for every pattern row and brightness, row after row, since a
    // pixel's colour depends on nothing else.
    std::vector<u32> colours_;
};
