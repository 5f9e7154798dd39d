// DGAspectTextCtrl: the text field of an aspectratio parameter, "16:9" or "1.5". Typed text is
// cleaned to digits, ':' and '.' and its ratio written at every change.
#pragma once

#include "window/dgcontrol.h"

#include <wx/textctrl.h>

// Keeps digits, ':' and '.', turns ',' into '.', drops all else.
wxString CleanAspectText(const wxString& text);
// Width part, or width part over a height part above 1e-6; text without a number gives 0.
double ParseAspectText(const wxString& text);

class DGAspectTextCtrl : public wxTextCtrl, public DGControl {
public:
    DGAspectTextCtrl(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog);

    void UpdateFromParams() override;

private:
    void OnText(wxCommandEvent& event);

    bool updating_ = false; // set while the control rewrites its own text
};
