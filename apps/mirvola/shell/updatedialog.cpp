/*
 * Builds a modal question whose details start hidden and can be folded open. The constructor lays
 * out the message, the buttons and the text field, and ShowDetails later toggles the field and
 * resizes the dialog. Whether the details are open is not stored separately but read from the
 * field's own visibility. The caller gets wxID_YES or wxID_NO from ShowModal.
 */
#include "shell/updatedialog.h"

#include "common/translation.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

namespace {

constexpr int kDetailsWidthInCharacters = 82;

wxString DetailsLabel(bool shown) {
    const wxString details = wxString::FromUTF8(Translate("Details"));
    return shown ? "<< " + details : details + " >>";
}

} // namespace

omUpdateDialog::omUpdateDialog(const wxString& message, const wxString& details)
    : wxDialog(nullptr, wxID_ANY, wxTheApp ? wxTheApp->GetAppName() : wxString(), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog") {
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* messageRow = new wxBoxSizer(wxHORIZONTAL);
    const wxBitmap icon = wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX);
    messageRow->Add(new wxStaticBitmap(this, wxID_ANY, icon));
    messageRow->Add(CreateTextSizer(message), 0, wxLEFT, 10);
    column->Add(messageRow, 0, wxLEFT | wxRIGHT | wxTOP, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_YES));
    buttons->Add(new wxButton(this, wxID_NO));
    buttons->Add(25, 25);
    // Takes up the spare width, which pushes the Details button to the right edge.
    buttons->AddStretchSpacer();
    detailsButton_ = new wxButton(this, wxID_ANY, DetailsLabel(false));
    buttons->Add(detailsButton_);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);

    wxString text = details;
    text.Replace("<br>", "\n");
    // Plain text: the details come from the service's reply and are never read as markup.
    details_ = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
    // The width follows the font; -1 leaves the height to the control.
    details_->SetMinSize(wxSize(details_->GetCharWidth() * kDetailsWidthInCharacters, -1));
    // A sizer skips hidden windows, so the Fit below sizes the dialog without the details.
    details_->Hide();
    column->Add(details_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    SetSizer(column);
    // Escape counts as No. The handlers below call EndModal, so the dialog must be run with
    // ShowModal; a Cancel event, which has no button here, also ends as No.
    SetEscapeId(wxID_NO);
    SetAffirmativeId(wxID_YES);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_YES); }, wxID_YES);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_NO); }, wxID_NO);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_NO); }, wxID_CANCEL);
    detailsButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowDetails(!DetailsShown()); });
    Fit();
    Centre(wxBOTH);
}

bool omUpdateDialog::DetailsShown() const {
    return details_->IsShown();
}

void omUpdateDialog::ShowDetails(bool show) {
    // Visibility and label change first, since Layout and Fit measure what is shown at that
    // moment; without Fit the opened field would be squeezed into the old size.
    details_->Show(show);
    detailsButton_->SetLabel(DetailsLabel(show));
    Layout();
    Fit();
}
