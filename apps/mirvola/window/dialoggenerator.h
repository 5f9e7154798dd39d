// DialogGenerator: builds a filter's settings page from its parameter set, one row of controls per
// visible parameter chosen by the parameter's type. Each control writes the user's changes into the
// set and reports them to the page's DialogInfo.
#pragma once

#include "window/dgcontrol.h"

class DialogInfo;
class FilterParams;
class wxBoxSizer;
class wxWindow;

class DialogGenerator {
public:
    // Names and item texts pass through translate; by default the local table.
    explicit DialogGenerator(ParamTextTranslator translate = LocalParamTextTranslator());
    virtual ~DialogGenerator() = default;

    // A new vertical sizer holding the rows; every control is a child of parent and is listed in info.
    wxBoxSizer* Generate(DialogInfo& info, wxWindow* parent, FilterParams& params);

private:
    ParamTextTranslator translate_;
};
