// "Charcoal": the edge sketch multiplied with the detail sketch, so that both the outlines and the
// fine texture of the picture darken the paper.
#pragma once

#include "gfxlib/combinedfilter.h"

class FilterSketchEdge;
class FilterSketchDetail;
class FilterBlend;

class FilterSketchCombine : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterSketchCombine>(host); }

    void Init() override;
    void PassParams() override;

    FilterSketchEdge* Edge() const { return edge_; }
    FilterSketchDetail* Detail() const { return detail_; }

private:
    FilterSketchEdge* edge_ = nullptr;     // owned by the network
    FilterSketchDetail* detail_ = nullptr; // owned by the network
    FilterBlend* blend_ = nullptr;         // owned by the network
};
