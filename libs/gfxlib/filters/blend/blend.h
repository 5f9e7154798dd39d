// Mer_Blend: the joining stage of the networks. Input 2 is laid over input 1 with one of the blend
// modes at an opacity of 0 .. 256.
#pragma once

#include "gfxlib/gfxfilter.h"

class Mer_Blend : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_Blend>(host); }

    static constexpr const char* kBlendMethod = "Blend Method";
    static constexpr const char* kOpacity = "Opacity";

    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

private:
    int mode_ = 0;
    int opacity_ = 0;
};
