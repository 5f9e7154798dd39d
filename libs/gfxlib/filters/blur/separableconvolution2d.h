// Mer_SeparableConvolution2D: one kernel applied along the lines and then down the columns, as a
// network of two line-convolution stages. The subclass builds the kernel before every run; the
// stages copy it as their run starts.
#pragma once

#include "gfxlib/combinedfilter.h"

#include <vector>

class Mer_SubConv1D;

class Mer_SeparableConvolution2D : public CombinedGfxFilter {
public:
    std::vector<double> kernel;

    void Init() override;
    void PassParams() override;

    Mer_SubConv1D* LineStage() const { return line_; }
    Mer_SubConv1D* ColumnStage() const { return column_; }

protected:
    virtual void BuildKernel() = 0;

private:
    Mer_SubConv1D* line_ = nullptr;   // owned by the network
    Mer_SubConv1D* column_ = nullptr; // owned by the network
};
