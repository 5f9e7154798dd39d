/*
 * Fills in a request, runs it through ShowFileDialog and checks the path that comes back, with one
 * remembered folder shared by both dialogs. The caller's values and that folder change only after
 * the path has passed its checks, so a cancelled or unusable choice leaves them alone.
 */
#include "window/imagefiledialogs.h"

#include "common/translation.h"
#include "imagecodec/codecregistry.h"
#include "window/dialogs.h"

#include <wx/app.h>
#include <wx/filedlg.h>

namespace {

// A static inside a function is built on first use, so it does not depend on the start-up order of
// other globals.
wxString& LastFolder() {
    static wxString folder;
    return folder;
}

wxWindow* ParentOrTop(wxWindow* parent) {
    if (parent) return parent;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

wxString FromText(const String& text) {
    return wxString::FromUTF8(text.Text());
}

} // namespace

void SetLastFolder(const wxFileName& name) {
    LastFolder() = name.GetPath(wxPATH_GET_VOLUME);
}

wxString GetLastFolder() {
    return LastFolder();
}

void ForgetLastFolder() {
    LastFolder().clear();
}

bool ShowOpenDialog(wxWindow* parent, wxFileName* result) {
    FileDialogRequest request;
    request.parent = ParentOrTop(parent);
    request.message = wxString::FromUTF8(Translate("Open Image"));
    request.defaultDir = LastFolder();
    request.wildcard = FromText(GetOpenFileFilter(Translate("All Formats (%s)")));
    request.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    const std::optional<wxString> path = ShowFileDialog(request);
    if (!path) return false;
    const wxFileName chosen(*path);
    if (!chosen.IsOk()) return false;
    *result = chosen;
    SetLastFolder(chosen);
    return true;
}

bool ShowSaveDialog(wxWindow* parent, wxFileName* name, wxString* extension) {
    wxString proposed = *extension;
    if (proposed.empty() || GetSaveFormatIndex(proposed.utf8_str()) < 0)
        proposed = FromText(GetSaveFormatExtension(0));

    FileDialogRequest request;
    request.parent = ParentOrTop(parent);
    request.message = wxString::FromUTF8(Translate("Save As"));
    request.defaultDir = LastFolder();
    if (name->HasName()) {
        wxFileName suggested(*name);
        suggested.SetExt(proposed);
        request.defaultFile = suggested.GetFullName();
    }
    request.wildcard = FromText(GetSaveFileFilter());
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    request.filterIndex = GetSaveFormatIndex(proposed.utf8_str());
    // Starts at the proposed format, so a dialog that never writes it still leaves a usable index;
    // a negative one becomes 0.
    int chosenIndex = request.filterIndex < 0 ? 0 : request.filterIndex;
    request.chosenFilterIndex = &chosenIndex;

    const std::optional<wxString> path = ShowFileDialog(request);
    if (!path) return false;
    wxFileName chosen(*path);
    if (!chosen.IsOk() || !chosen.HasName()) return false;
    SetLastFolder(chosen);
    // The returned extension follows the chosen format even when the name has its own: with a png
    // format "cat" becomes "cat.png", while "cat.jpg" stays as typed and the extension still says
    // png.
    const wxString chosenExtension = FromText(GetSaveFormatExtension(chosenIndex));
    if (!chosen.HasExt()) chosen.SetExt(chosenExtension);
    *name = chosen;
    *extension = chosenExtension;
    return true;
}
