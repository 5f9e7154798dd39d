// DGCheckBox: the check box of a bool parameter, labelled with its name.
#pragma once

#include "window/dgcontrol.h"

#include <wx/checkbox.h>

class DGCheckBox : public wxCheckBox, public DGControl {
public:
    DGCheckBox(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog, const wxString& label);

    void UpdateFromParams() override;

private:
    void OnClick(wxCommandEvent& event);
};
