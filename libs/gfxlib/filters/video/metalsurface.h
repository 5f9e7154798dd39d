// "Metal surface": a corroded metal look. A tiled bump texture pushes every pixel up or down by its
// height and mixes it towards its grey; per channel the brighter of that and the unshifted pixel is
// kept, so the picture never darkens.
#pragma once

#include "gfxlib/filters/video/videofx.h"

#include <vector>

class MetalSurfaceFilter : public VideoFX_Filter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<MetalSurfaceFilter>(host); }
    static constexpr const char* kCorrosion = "Corrosion";
    // The bump texture's side; coordinates wrap by masking.
    static constexpr int kTile = 256;
    // Columns worked down the picture together.
    static constexpr int kStrip = 64;

    ~MetalSurfaceFilter() override;

    void Init() override;
    void RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) override;

    // The texture's heights (its blue channel), row after row; empty without a host.
    const std::vector<u8>& Heights() const { return heights_; }

protected:
    // Every destination pixel is written from the source.
    bool ReadsDestination() const override;

private:
    KelImage* material_ = nullptr;
    std::vector<u8> heights_;
    // One strip of the source during a run.
    std::vector<u32> strip_;
};
