// "Sparkle": star sprites strewn over the bright spots of the picture, larger where it is brighter,
// softened with a box blur and added to the picture.
#pragma once

#include "gfxlib/filters/video/videofx.h"

#include <vector>

class GlowBoxesFilter : public VideoFX_Filter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<GlowBoxesFilter>(host); }
    static constexpr const char* kBrightness = "Brightness";
    static constexpr const char* kRadius = "Radius";
    static constexpr const char* kDiffusion = "Diffusion";
    static constexpr int kJitterSize = 2048;

    ~GlowBoxesFilter() override;

    void Init() override;
    void RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) override;

    // The star sprite (null without a host).
    const KelImage* Material() const { return material_; }

protected:
    // The destination is cleared before the sprites are added into it.
    bool ReadsDestination() const override;

private:
    KelImage* material_ = nullptr;
    std::vector<u32> line_;
    // A block of columns during the column pass.
    std::vector<u32> column_;
    std::vector<i32> jitter_;
};
