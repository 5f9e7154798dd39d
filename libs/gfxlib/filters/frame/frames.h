// "Frames and Edges": lays one of twelve built-in picture frames over the photo. The frame is
// stretched over the frame area (the whole image, or for printing an area of chosen proportions
// centred in it); outside that area and on the frame's translucent outer parts the background
// colour shows. The hole shows the photo as it lies under it or, with "Shrink to fit", the photo
// scaled down into it. A frame whose shape disagrees with the area's is turned a quarter.
#pragma once

#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"
#include "image/rect.h"

class Mer_Frames : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_Frames>(host); }
    // The frame that is never turned: its pattern would look wrong on its side.
    static constexpr int kMarble = 5;

    ~Mer_Frames() override;

    void Init() override;
    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;
    void GetInputRect(IntRect* inputRect, int input) override;
    void ParamsChanged() override;

    // What the last Start worked out, for looking at from outside.
    const IntRect& FrameArea() const { return frameArea_; }
    int LoadedFrameCode() const { return frameCode_; }
    bool Turned() const { return turned_; }
    const IntRect& TrimmedHole() const { return trimmedHole_; }
    const KelImage& TrimmedFrame() const { return trimmed_; }
    const IntRect& ShrinkTarget() const { return shrinkTarget_; }

private:
    KelImage* frame_ = nullptr;
    // A view of the part of frame_ that differs from the background.
    KelImage trimmed_{PF_ARGB32};
    IntRect hole_;
    IntRect trimmedHole_;
    int frameCode_ = -1;
    u32 background_ = 0;
    bool turned_ = false;
    IntRect frameArea_;
    IntRect shrinkTarget_;
    bool shrinking_ = false;
    FloatRect shrinkSource_;

    void LoadFrame(int code, u32 background);
    void WriteFramed(int y, int c0, int m, u32* run);
};
