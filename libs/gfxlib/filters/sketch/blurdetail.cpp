#include "gfxlib/filters/sketch/blurdetail.h"

#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/sketch/convolutionhorz.h"
#include "gfxlib/filters/sketch/convolutionvert.h"
#include "gfxlib/filters/sketch/detailkernel.h"

// clang-format off
const char FilterBlurDetail::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1000")
    FILTER_RECORD_ENTRY("name", "Detail Blur")
    FILTER_RECORD_ENTRY("params",
        "double Radius X; min=0; max=100; def=50;"
        "double Radius Y; min=0; max=100; def=50;");
// clang-format on

void FilterBlurDetail::Init() {
    horz_ = static_cast<FilterConvolutionHorz*>(
        AddSubFilter(FilterConvolutionHorz::FilterDescriptionText, FilterConvolutionHorz::Factory));
    vert_ = static_cast<FilterConvolutionVert*>(
        AddSubFilter(FilterConvolutionVert::FilterDescriptionText, FilterConvolutionVert::Factory));
}

void FilterBlurDetail::PassParams() {
    connections.DeleteAll();
    if (!host || !horz_ || !vert_) return;
    ConnectInput(0, horz_, 0);
    Connect(horz_, vert_, 0);
    Connect(vert_, this, 0);
    // The stages read their tap count from the radius they are given, the kernel builder its length:
    // both see the held radius, so the two always agree.
    const double rx = HeldDetailRadius(host->params->GetDoubleByName(kRadiusX, 0));
    const double ry = HeldDetailRadius(host->params->GetDoubleByName(kRadiusY, 0));
    horz_->host->params->SetDouble(FilterConvolutionHorz::kRadius, rx);
    vert_->host->params->SetDouble(FilterConvolutionVert::kRadius, ry);
    BuildDetailKernel(*horz_, rx);
    BuildDetailKernel(*vert_, ry);
}
