/*
 * Ties a check box to a parameter stored as an integer: a click writes 1 or 0, and any non-zero
 * value shows as checked.
 */
#include "window/dgcheckbox.h"

DGCheckBox::DGCheckBox(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog,
                       const wxString& label)
    : wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check"),
      DGControl(params, index, dialog) {
    Bind(wxEVT_CHECKBOX, &DGCheckBox::OnClick, this);
    UpdateFromParams();
}

void DGCheckBox::UpdateFromParams() {
    // wxCheckBox::SetValue sends no click event, so showing the value does not write it back.
    SetValue(GetBoolValue());
}

void DGCheckBox::OnClick(wxCommandEvent& event) {
    event.Skip();
    SetBoolValue(IsChecked());
}
