#include "window/paramset.h"

#include <atomic>

namespace {

std::atomic<unsigned long long> lastGeneration{0};

} // namespace

std::unique_ptr<FilterParams> MakeFilterParams(const FilterParamsAnswer& answer) {
    if (!answer.hasParams) return nullptr;
    auto set = std::make_unique<FilterParams>(answer.description.Text());
    set->LoadText(answer.values.Text());
    set->SetStates(answer.guiStatus.Text());
    return set;
}

void ParamSet::Replace(std::unique_ptr<FilterParams> set) {
    set_ = std::move(set);
    generation_ = ++lastGeneration;
}

bool ParamSet::ApplyStates(const char* statesText) {
    if (!set_ || !set_->SetStates(statesText)) return false;
    // A copy declares afresh, every state normal, so the states are carried over by their text.
    auto copy = std::make_unique<FilterParams>(*set_);
    copy->SetStates(set_->GetStatesText().Text());
    Replace(std::move(copy));
    return true;
}
