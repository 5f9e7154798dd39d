// The detail sketch: the detail blur's fine detail turned into lines by the detail-line stage.
#pragma once

#include "gfxlib/combinedfilter.h"

class FilterBlurDetail;
class FilterSketchDetailLine;

class FilterSketchDetail : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterSketchDetail>(host); }
    static constexpr const char* kRadiusX = "Radius X";
    static constexpr const char* kRadiusY = "Radius Y";
    static constexpr const char* kMultiplier = "Multiplier";
    static constexpr const char* kOperation = "Operation";

    void Init() override;
    void PassParams() override;

    FilterBlurDetail* Blur() const { return blur_; }
    FilterSketchDetailLine* Line() const { return line_; }

private:
    FilterBlurDetail* blur_ = nullptr;       // owned by the network
    FilterSketchDetailLine* line_ = nullptr; // owned by the network
};
