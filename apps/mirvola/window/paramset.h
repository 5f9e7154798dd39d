// ParamSet: the front end's copy of the current filter's parameter set, with a generation number
// that changes whenever the set is replaced. A settings page is rebuilt for a new generation, not
// for a new address: a replacement may well be allocated where the old set stood.
#pragma once

#include "gfxlib/filterparams.h"

#include <memory>

// What the engine answers about a filter: its declarations, the values of a preset (or its defaults)
// and the parameter states for those values.
struct FilterParamsAnswer {
    bool hasParams = false;
    String description;
    String values;
    String guiStatus;
};

// How the front end asks the engine; the real one goes over the connection, tests answer directly.
class FilterParamsSource {
public:
    virtual ~FilterParamsSource() = default;
    // Preset -1 asks for the defaults.
    virtual FilterParamsAnswer QueryFilter(int filter, int preset) = 0;
    // The state text of the filter for those values.
    virtual String UpdateGuiStatus(const char* values, int filter) = 0;
};

// A set declared from the answer, loaded with its values and given its states; null without params.
std::unique_ptr<FilterParams> MakeFilterParams(const FilterParamsAnswer& answer);

class ParamSet {
public:
    FilterParams* Get() const { return set_.get(); }
    // 0 while there is no set; every replacement takes a number never used before in this process.
    unsigned long long GetGeneration() const { return set_ ? generation_ : 0; }

    void Replace(std::unique_ptr<FilterParams> set);
    // Applies a state text. When any state changed, the set is replaced by a copy carrying the new
    // states, so a page built from it is built anew; answers whether it was.
    bool ApplyStates(const char* statesText);

private:
    std::unique_ptr<FilterParams> set_;
    unsigned long long generation_ = 0;
};
