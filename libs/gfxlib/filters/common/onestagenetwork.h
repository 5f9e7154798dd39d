// OneStageNetwork: a filter that is one stage with parameters of its own. The filter's input feeds the
// stage and the stage's output is the filter's; the filter only maps its parameters onto the stage's
// in PassParams, before every run.
#pragma once

#include "gfxlib/combinedfilter.h"

template <class StageFilter> class OneStageNetwork : public CombinedGfxFilter {
public:
    void Init() override {
        stage_ = AddSubFilter(StageFilter::FilterDescriptionText, StageFilter::Factory);
        if (!stage_) return;
        ConnectInput(0, stage_, 0);
        Connect(stage_, this, 0);
    }

    // Null when the stage could not be made.
    GfxFilter* Stage() const { return stage_; }

protected:
    // The stage's parameters; only while Stage() is not null.
    FilterParams& StageParams() const { return *stage_->host->params; }

private:
    GfxFilter* stage_ = nullptr;
};
