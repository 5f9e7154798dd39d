// Whole-picture effects on plain pixel frames. An effect gets the whole source picture and a
// destination of the same size and fills the destination in one call; VideoFX_Filter adapts that to
// the pull model by copying the whole input into a source image, running the effect and handing out
// the output rectangle.
#pragma once

#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"

// A view of one of the two images: ARGB32 words, row 0 first.
struct EffectFrame {
    u8* pixels = nullptr;
    i32 width = 0;
    i32 height = 0;
    i32 stride = 0; // bytes

    u32* Row(i32 y) const { return reinterpret_cast<u32*>(pixels + i64(y) * stride); }
};

class VideoFX_EffectBase : public GfxFilter {
public:
    // The host's parameter set, from Init on.
    FilterParams* params = nullptr;

    void Init() override;
    // The whole input, whatever the output rectangle.
    void GetInputRect(IntRect* inputRect, int input) override;

    using GfxFilter::GetSizeFactor;
    // sqrt(width x height) x 0.0025 of the frame.
    virtual double GetSizeFactor(const EffectFrame* frame) const;
    // Fills dst from src; both are the size of the input.
    virtual void RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) = 0;

protected:
    // Set by an effect that writes every destination pixel whatever it reads: the input is then
    // copied into the source image only, which spares a pass over the whole picture.
    bool overwritesDestination = false;
    KelImage source{PF_RGB32};
    KelImage destination{PF_RGB32};

    bool Cancelled() const { return host && host->MustCancel(); }
    void Progress(double fraction, int line = 0) const {
        if (host) host->Progress(float(fraction), line);
    }
    // Frames over the two images.
    static EffectFrame FrameOf(KelImage& image);
    // The source unchanged, for an effect that has nothing to draw with.
    static void CopyFrame(const EffectFrame* src, EffectFrame* dst);
};

class VideoFX_Filter : public VideoFX_EffectBase {
public:
    void Render(ImageAccessor* target) override;

private:
    // Makes the source a view of the input image when the input's lines are that image's own rows.
    bool AttachInputRows(ImageAccessor* in, int w, int h);
};
