// The damped colour waves of "Oil stains": the picture's colours, as float planes, ripple for a few
// steps under a wave equation that pulls every value toward its neighbours and toward 0.5.
#pragma once

#include "gfxlib/gfxfilter.h"

#include <vector>

class Tal_Watery : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_Watery>(host); }
    static constexpr const char* kSteps = "Steps";
    static constexpr const char* kK = "k";
    static constexpr const char* kK2 = "k2";
    static constexpr const char* kC1 = "c1";
    static constexpr const char* kC2 = "c2";
    static constexpr const char* kD1 = "d1";

    void Render(ImageAccessor* target) override;
};

struct WaveSettings {
    float k = 1, k2 = 0, c1 = 0, c2 = 0, d1 = 0;
};

// One step of one channel's interior row: from the source rows above, at and below the row to
// dst, the velocities v updated on the way; n pixels of which the first and last are left alone.
void WaveRow(const float* above, const float* row, const float* below, float* v, float* dst, int n,
             const WaveSettings& s);
