/*
 * Turns typed text into a ratio in two steps, cleaning and then parsing, and stores the result in
 * the parameter at each text event. In the other direction the stored ratio is formatted as text
 * and put into the field.
 */
#include "window/dgaspecttextctrl.h"

#include "gfxlib/filterparams.h"

wxString CleanAspectText(const wxString& text) {
    wxString cleaned;
    for (const wxUniChar c : text) {
        // "16,9 cm" becomes "16.9": the comma turns into a point, and the blank and letters go.
        if ((c >= '0' && c <= '9') || c == ':' || c == '.')
            cleaned += c;
        else if (c == ',')
            cleaned += '.';
    }
    return cleaned;
}

double ParseAspectText(const wxString& text) {
    // The first colon splits the text; without one the whole text is the width and the height
    // stays empty.
    const int colon = text.Find(':');
    wxString width = colon == wxNOT_FOUND ? text : text.Left(size_t(colon));
    wxString height = colon == wxNOT_FOUND ? wxString() : text.Mid(size_t(colon) + 1);
    width.Trim(true).Trim(false);
    height.Trim(true).Trim(false);
    double ratio = ParseDouble(width.utf8_str());
    if (!height.empty()) {
        const double h = ParseDouble(height.utf8_str());
        // "16:9" gives 16 / 9 = 1.78. A half-typed "16:" or "16:0" gives 16, as a missing or tiny
        // height is never divided by.
        if (h > 1e-6) ratio /= h;
    }
    return ratio;
}

DGAspectTextCtrl::DGAspectTextCtrl(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog)
    : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                 "text"),
      DGControl(params, index, dialog) {
    Bind(wxEVT_TEXT, &DGAspectTextCtrl::OnText, this);
    UpdateFromParams();
}

void DGAspectTextCtrl::UpdateFromParams() {
    SetValue(wxString::FromUTF8(AspectRatioToText(GetParams()->GetAspectRatio(GetIndex()).ratio).Text()));
}

void DGAspectTextCtrl::OnText(wxCommandEvent& event) {
    event.Skip();
    if (updating_) return;
    const wxString cleaned = CleanAspectText(GetValue());
    // Rewritten only when cleaning changed it, so the caret stays where the user types.
    if (cleaned != GetValue()) {
        // The flag makes OnText return early if the rewrite raises a text event, so one keystroke
        // does not store the ratio twice.
        updating_ = true;
        ChangeValue(cleaned);
        SetInsertionPointEnd();
        updating_ = false;
    }
    // Parses the cleaned text, so the stored ratio matches what the field now shows.
    SetAspectRatioValue(ParseAspectText(cleaned));
}
