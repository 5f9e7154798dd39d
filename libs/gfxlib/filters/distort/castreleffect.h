// The whole-picture base of the distortions: the input is copied whole into a source and a
// destination picture, the effect draws the destination from the source, and the output rectangle
// is handed out of the destination.
#pragma once

#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"

class FilterParams;

class CastrelEffectBase : public GfxFilter {
public:
    void Init() override;
    // The whole input: an output pixel may come from anywhere in the picture.
    void GetInputRect(IntRect* inputRect, int input) override;

protected:
    FilterParams* params = nullptr; // the host's
    i32 mode = 0;
    KelImage source{PF_RGB32};
    KelImage destination{PF_RGB32};
};

class CastrelFilterBase : public CastrelEffectBase {
public:
    void Render(ImageAccessor* target) override;

protected:
    // Fills dst (which starts as a copy of src) from src; both are the input's size.
    virtual void RenderFrame(KelImage* src, KelImage* dst) = 0;
};

class CastrelFilter : public CastrelFilterBase {
public:
    CastrelFilter() { mode = 0; }
};
