/*
 * Joins the swatch to a colour parameter: SetColour shows the stored value, and the swatch's
 * change hook writes a chosen one back.
 */
#include "window/dgcolourpicker.h"

DGColourPicker::DGColourPicker(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog)
    : ColourPicker(parent, wxID_ANY, wxDefaultPosition, wxSize(20, 20)), DGControl(params, index, dialog) {
    UpdateFromParams();
}

void DGColourPicker::UpdateFromParams() {
    SetColour(GetColourValue());
}

void DGColourPicker::OnColourChanged() {
    SetColourValue(GetColour());
}
