// The offer of a found update when the service sent details: the question, Yes and No, and a
// Details button that opens the details below.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

class omUpdateDialog : public wxDialog {
public:
    // details is shown as plain text, each "<br>" as a line break.
    omUpdateDialog(const wxString& message, const wxString& details);
    void ShowDetails(bool show);
    bool DetailsShown() const;
    wxButton* GetDetailsButton() const { return detailsButton_; }
    wxTextCtrl* GetDetailsText() const { return details_; }

private:
    wxButton* detailsButton_ = nullptr;
    wxTextCtrl* details_ = nullptr;
};
