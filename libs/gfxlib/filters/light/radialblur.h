// The smear of "Radial Blur": three passes in place, each pixel mixed with a bilinear sample taken
// toward the image centre, pixels nearer the centre first, so that the smear carries outward.
#pragma once

#include "gfxlib/gfxfilter.h"

#include <functional>

class Tal_RadialBlur : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Tal_RadialBlur>(host); }
    static constexpr const char* kFeedback = "Feedback";
    static constexpr const char* kStep = "Step";
    static constexpr const char* kMix = "Mix";
    static constexpr const char* kMethod = "Method";
    enum Method { kMultiply = 0, kConstantStep = 1 };

    void Render(ImageAccessor* target) override;
};

struct RadialBlurSettings {
    int cx = 0, cy = 0;      // the centre, in image coordinates
    float feedback = 1;      // "Multiply": the source's share of the distance to the centre
    float step = 0;          // "Constant step": pixels toward the centre
    float mix = 0, keep = 1; // the sample's weight and the pixel's
    int method = Tal_RadialBlur::kMultiply;
};

// One pass over the w x h array a whose top-left pixel lies at (x0, y0) of the image, in place.
// stop is asked before each row; when it answers true the pass ends there and false is returned.
bool RadialBlurPass(u32* a, int x0, int y0, int w, int h, const RadialBlurSettings& s,
                    const std::function<bool()>& stop);
