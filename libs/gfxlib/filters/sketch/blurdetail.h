// The detail blur: the picture less a Gaussian-weighted mean of its neighbours, along the lines and
// then down the columns, so that flat areas go to 0 and only fine detail is left. The two line
// convolutions get the kernels this network builds before every run.
#pragma once

#include "gfxlib/combinedfilter.h"

class FilterConvolutionHorz;
class FilterConvolutionVert;

class FilterBlurDetail : public CombinedGfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<FilterBlurDetail>(host); }
    static constexpr const char* kRadiusX = "Radius X";
    static constexpr const char* kRadiusY = "Radius Y";

    void Init() override;
    void PassParams() override;

    FilterConvolutionHorz* Horizontal() const { return horz_; }
    FilterConvolutionVert* Vertical() const { return vert_; }

private:
    FilterConvolutionHorz* horz_ = nullptr; // owned by the network
    FilterConvolutionVert* vert_ = nullptr; // owned by the network
};
