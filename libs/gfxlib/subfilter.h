// The two pieces of a sub-filter network around each stage: its host, which answers inputs from the
// network and passes everything else to the host of the combined filter, and its output accessor,
// which runs the stage once all its consumers asked and serves the stage's lines to them.
#pragma once

#include "gfxlib/accessor.h"
#include "gfxlib/gfxfilterhost.h"

class CombinedGfxFilter;
class GfxFilter;

class SubFilterHost : public GfxFilterHost {
public:
    CombinedGfxFilter* parent;
    // This stage's share of the current run, 0 .. 1.
    float progress = 0.0f;
    GfxFilter* subFilter = nullptr;
    int value = 0;

    SubFilterHost(const char* description, CombinedGfxFilter* parent);

    // The output of the stage connected there, or the combined filter's own input.
    ImageAccessor* GetInput(int i) override;
    int GetHostValue() override { return value; }
    bool MustCancel() override;
    void Progress(float fraction, int line) override;
    bool IsAnimated() override;
    void GetAnimationFrame(AnimationFrame* out) override;
    // Pictures are made by the combined filter's host, so stages get what the engine's host decodes
    // and the shared cache never keeps a placeholder where a real picture exists.
    KelImage* CreateImage(const void* data, unsigned width, unsigned height, unsigned size) override;
    KelImage* DecodeImage(const void* data, unsigned size) override;

private:
    GfxFilterHost* ParentHost() const;
};

class SubFilterImageAccessor : public ImageAccessor {
public:
    // The stage's output size: that of the network's output.
    i32 width = 0, height = 0;
    GfxFilter* producer;
    float progress = 0.0f;
    IntRect requestUnion{0, 0, 0, 0};
    i32 requestCount = 0;
    // The number of connections reading this output, set by the network.
    i32 consumerCount = 0;

    explicit SubFilterImageAccessor(GfxFilter* producer);

    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    // When the last consumer has asked, the producer runs over the union of their rectangles.
    void Request(const IntRect& rect, GfxFilter* consumer) override;
    // When the last consumer is done, the producer is finished.
    void Release(GfxFilter* consumer) override;
    void ReadRun(int x, int y, int n, void* out) override;
    void WriteRun(int x, int y, int n, const void* data) override;

private:
    // Where the producer's line being read goes, and how many pixels it may take.
    u8* pending_ = nullptr;
    int pendingCount_ = 0;
};
