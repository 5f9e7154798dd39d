// Whole-picture effects behind the pull model: the effect sees the whole input as one plain frame
// and fills a destination frame of the same size in one call. The adapter copies the input into a
// source image, runs the effect once and serves the output rectangle from the destination.
#pragma once

#include "gfxlib/filters/video/framememory.h"
#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

class FilterParams;

// A view of one of the two images: ARGB32 words, row 0 first, rows stride bytes apart.
struct EffectFrame {
    u8* pixels = nullptr;
    i32 width = 0;
    i32 height = 0;
    i32 stride = 0;

    u32* Row(int y) const { return reinterpret_cast<u32*>(pixels + ptrdiff_t(y) * stride); }
};

class VideoFX_EffectBase : public GfxFilter {
public:
    // The host's parameter set, from Init on.
    FilterParams* params = nullptr;
    KelImage source{PF_RGB32};
    KelImage destination{PF_RGB32};

    ~VideoFX_EffectBase() override;

    void Init() override;
    // An effect may look at any pixel, so it always needs the whole input.
    void GetInputRect(IntRect* inputRect, int input) override;

    // sqrt(width x height) x 0.0025 of the frame: 1.0 for 400 x 400. Named apart from the filter's
    // own size factor, which takes an accessor, so that neither hides the other.
    virtual double GetFrameSizeFactor(const EffectFrame* frame) const;
    // Fills dst from src, both of the input's size.
    virtual void RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) = 0;

protected:
    // False for an effect that writes every destination pixel before it reads any: the destination
    // then need not start as a copy of the source.
    virtual bool ReadsDestination() const { return true; }
    // The source unchanged, for an effect that has nothing to draw with.
    static void CopyFrame(const EffectFrame* src, EffectFrame* dst);
    // The parameter of that name, 0 without a host.
    int ReadInt(const char* name) const;
    // True when the host asks to stop.
    bool Cancelled() const;
    void ReportProgress(float fraction, int line) const;
};

class VideoFX_Filter : public VideoFX_EffectBase {
public:
    void Start() override;
    // Renders the effect on the first line asked for, then hands out rows of the destination.
    void GetLine(int x, int y, int w, ImageAccessor* out) override;
    void Render(ImageAccessor* target) override;
    void End() override;

private:
    bool rendered_ = false;
    bool ready_ = false;
    // What the two images show while a run lasts.
    FrameMemory sourceMemory_, destinationMemory_;

    // Copies the input into both images and runs the effect; false without a picture, without
    // memory, or when cancelled during the copy.
    bool RenderFrames();
    bool AllocateFrames(int w, int h);
    void FreeFrames();
    // Row y of the destination from x for w pixels, as far as it lies on the picture.
    void WriteRow(ImageAccessor* target, int x, int y, int w);
};
