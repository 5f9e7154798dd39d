// DGOptionCtrl: the choice of an opt parameter; the stored value is the item's position.
#pragma once

#include "window/dgcontrol.h"

#include <wx/choice.h>

class DGOptionCtrl : public wxChoice, public DGControl {
public:
    // Items are translated unless the parameter says translate=0.
    DGOptionCtrl(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog,
                 const ParamTextTranslator& translate);

    void UpdateFromParams() override;

private:
    void OnChoice(wxCommandEvent& event);

    int selection_ = -1; // the index last written
};
