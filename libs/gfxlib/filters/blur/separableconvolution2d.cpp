/*
 * Chains input, line stage, column stage and output, with both stages drawing on the one kernel
 * rebuilt in PassParams.
 */
#include "gfxlib/filters/blur/separableconvolution2d.h"

#include "gfxlib/filters/blur/subconv1d.h"

void Mer_SeparableConvolution2D::Init() {
    line_ = static_cast<Mer_SubConv1D*>(
        AddSubFilter(Mer_SubConv1D::FilterDescriptionText, Mer_SubConv1D::Factory));
    column_ = static_cast<Mer_SubConv1D*>(
        AddSubFilter(Mer_SubConv1D::FilterDescriptionText, Mer_SubConv1D::Factory));
    if (!line_ || !column_) return;
    // The stage reads its kernel through this pointer; left null, it would pass its input through.
    line_->parent = this;
    column_->parent = this;
    line_->direction = Mer_Convolution1D::kAlongLines;
    column_->direction = Mer_Convolution1D::kDownColumns;
    ConnectInput(0, line_, 0);
    Connect(line_, column_, 0);
    Connect(column_, this, 0);
}

void Mer_SeparableConvolution2D::PassParams() {
    BuildKernel();
}
