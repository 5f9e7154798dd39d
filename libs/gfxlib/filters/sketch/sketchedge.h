// "Sketch": the local edge strength as a mix of two colours, Color A where the picture is flat,
// Color B on strong edges. Multiply and Exponent shape how fast a growing edge turns to Color B;
// Range draws only falling edges, only rising ones, or both.
#pragma once

#include "gfxlib/filters/sketch/sketchedgeline.h"
#include "gfxlib/gfxfilter.h"

#include <vector>

class FilterSketchEdge : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterSketchEdge>(host); }
    static constexpr const char* kMultiply = "Multiply";
    static constexpr const char* kExponent = "Exponent";
    static constexpr const char* kRange = "Range";
    static constexpr const char* kColorA = "Color A";
    static constexpr const char* kColorB = "Color B";

    void Start() override;
    void GetInputRect(IntRect* inputRect, int input) override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;

    // How many times the tone table was built.
    int ToneBuilds() const { return toneBuilds_; }

private:
    int range_ = 0;
    // The tone of every squared gradient length, for the Multiply and Exponent it was built for.
    std::vector<u8> tones_;
    int tonesMultiply_ = -1, tonesExponent_ = -1;
    int toneBuilds_ = 0;
    u32 colours_[256] = {};
    SketchEdgeScratch scratch_;
};
