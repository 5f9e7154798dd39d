// "Age": an old print. The picture is tinted towards sepia and desaturated, covered with a fixed
// grain, streaked with faint vertical lines and scattered with small cream scratch marks taken from a
// built-in material picture. Renders its whole rectangle into a work image, then hands out the lines.
#pragma once

#include "gfxlib/gfxfilter.h"

#include <vector>

class FilterAge : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterAge>(host); }
    static constexpr const char* kColorCast = "Color cast";
    static constexpr const char* kDesaturate = "Desaturate";
    static constexpr const char* kNoise = "Noise";
    static constexpr const char* kScratches = "Scratches";
    static constexpr const char* kLines = "Lines";
    static constexpr const char* kTremor = "Tremor";
    static constexpr const char* kLightVariance = "Light Variance";
    // The grain table's seed: the grain depends on nothing but the amplitude.
    static constexpr u32 kGrainSeed = 0x3AAF23u;
    // The colour every scratch is drawn in.
    static constexpr u32 kScratchColour = 0xFFE0A8u;

    ~FilterAge() override;

    void Init() override;
    void Render(ImageAccessor* out) override;
    void GetInputRect(IntRect* inputRect, int input) override;

    // The recoloured material: 16 scratch shapes of 16 x 16 side by side (null without a host).
    const KelImage* Material() const { return material_; }
    const std::vector<i32>& Grain() const { return grain_; }
    // Fills the grain table for amplitude a (values -a .. a) unless it already holds it.
    void SetGrain(int a);

private:
    std::vector<i32> grain_;
    int grainAmplitude_ = -1;
    KelImage* material_ = nullptr;
    KelImage* work_ = nullptr;

    // Rows of vertical tremor while animated, else 0.
    int TremorRows(int height) const;
    bool Cancelled() const { return host && host->MustCancel(); }
    void Progress(double fraction) const {
        if (host) host->Progress(float(fraction), 0);
    }
};
