/*
 * Shows the about page in a modal dialog. The constructor decodes the picture, puts it in the
 * in-memory file system, builds the page and only then hands it to the HTML window, which loads
 * the picture by name. The destructor takes the picture out again. The name and the stored flag
 * are shared by the whole program, so the code counts on one box at a time.
 */
#include "window/aboutbox.h"

#include "builtininterface.h"
#include "common/translation.h"
#include "shell/browser.h"
#include "shell/omapp.h"
#include "window/aboutpage.h"
#include "window/artpictures.h"

#include <wx/button.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace {

// Must match the "memory:about.png" address that BuildAboutPage writes.
constexpr const char* kPictureName = "about.png";

// Tells whether the file system holds the picture now, so that it is neither added twice nor
// removed when absent.
bool& PictureStored() {
    static bool stored = false;
    return stored;
}

// The handler is added once for the run; the file system refuses a second file of the same name.
void StorePicture(const wxImage& picture) {
    static bool handlerAdded = false;
    if (!handlerAdded) {
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
        handlerAdded = true;
    }
    if (PictureStored()) wxMemoryFSHandler::RemoveFile(kPictureName);
    // A picture that does not decode leaves an empty one; the page shows all the same.
    wxMemoryFSHandler::AddFile(kPictureName, picture.IsOk() ? picture : wxImage(1, 1), wxBITMAP_TYPE_PNG);
    PictureStored() = true;
}

void RemovePicture() {
    if (PictureStored()) wxMemoryFSHandler::RemoveFile(kPictureName);
    PictureStored() = false;
}

} // namespace

MyHtmlWindow::MyHtmlWindow(wxWindow* parent)
    : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN,
                   "htmlWindow") {}

void MyHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link) {
    // The base class is not called, so the viewer stays on the page instead of loading the target
    // itself. LinkAddressOf first undoes the spelling the page uses for "&lang=".
    OpenUrlInBrowser(LinkAddressOf(link.GetHref()));
}

wxAboutDialog::wxAboutDialog(wxWindow* parent, const wxString& title, const wxString& version,
                             int creditFlags)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog") {
    // Lasts until the constructor returns, so the normal cursor is back before the dialog runs.
    const wxBusyCursor hourglass;
    wxString caption = wxString::Format(wxString::FromUTF8(Translate("About %s")), title);
    if (!version.empty()) caption += wxString::Format(" %s", version);
    SetTitle(caption);

    const wxImage picture = ImageFromRecord(kAboutBoxPicture);
    // Has to come before SetPage, which loads the page's images while it parses.
    StorePicture(picture);
    page_ = BuildAboutPage(CurrentAboutPageInputs(title, version, creditFlags));

    html_ = new MyHtmlWindow(this);
    html_->SetPage(page_);
    const wxSize pictureSize = picture.IsOk() ? picture.GetSize() : wxSize(0, 0);
    // A tenth wider than the picture and twice as high: 400 by 100 gives 440 by 200. An unreadable
    // picture gives a minimum of 0 by 0.
    html_->SetMinSize(wxSize(pictureSize.x * 11 / 10, pictureSize.y * 2));

    // With the id wxID_CANCEL the dialog's standard handling closes it, for the button and for
    // Escape, so no handler is bound.
    auto* close = new wxButton(this, wxID_CANCEL, wxString::FromUTF8(Translate("Close")), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "button");
    close->SetDefault();

    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(html_, 1, wxEXPAND | wxTOP, 5);
    inner->Add(close, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 10);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(outer);
    Centre(wxBOTH);
}

wxAboutDialog::~wxAboutDialog() {
    RemovePicture();
}

void ShowAboutBox(wxWindow* parent, const wxString& title, const wxString& version, int creditFlags) {
    // Lives on the stack, so the picture is removed as soon as the modal run ends.
    wxAboutDialog dialog(parent, title, version, creditFlags);
    dialog.ShowModal();
}

void ShowAbout(const omApp& app, wxWindow* parent, const wxString& title) {
    ShowAboutBox(parent, title, omApp::GetShortVersion(app, wxString()), kCreditJpeg | kCreditTiff);
}
