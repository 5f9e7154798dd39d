/*
 * Shows the toolkit's file and colour dialogs, unless a hook is installed to answer for them. Each
 * kind has one hook for the whole program, and an empty one means the toolkit. The setters answer
 * the previous hook, so a caller can put it back afterwards.
 */
#include "window/dialogs.h"

#include <wx/colordlg.h>
#include <wx/filedlg.h>

namespace {

FileDialogFunction& FileHook() {
    static FileDialogFunction hook;
    return hook;
}

ColourDialogFunction& ColourHook() {
    static ColourDialogFunction hook;
    return hook;
}

} // namespace

std::optional<wxString> ShowFileDialog(const FileDialogRequest& request) {
    // The hook gets the request as it is, so filling chosenFilterIndex is then up to the hook.
    if (FileHook()) return FileHook()(request);
    wxFileDialog dialog(request.parent, request.message, request.defaultDir, request.defaultFile,
                        request.wildcard, request.style);
    // GTK's file dialog takes no name at construction.
    dialog.SetName("filedlg");
    if (request.filterIndex >= 0) dialog.SetFilterIndex(request.filterIndex);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    // Reached on OK alone; after a cancel the caller's variable keeps its value.
    if (request.chosenFilterIndex) *request.chosenFilterIndex = dialog.GetFilterIndex();
    return dialog.GetPath();
}

std::optional<wxColour> ShowColourDialog(wxWindow* parent, const wxColour& initial) {
    if (ColourHook()) return ColourHook()(parent, initial);
    wxColourData data;
    data.SetColour(initial);
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetColourData().GetColour();
}

FileDialogFunction SetFileDialogHook(FileDialogFunction hook) {
    // A moved-from std::function has no specified content, so the assignment that follows is
    // needed even for a null hook.
    FileDialogFunction before = std::move(FileHook());
    FileHook() = std::move(hook);
    return before;
}

ColourDialogFunction SetColourDialogHook(ColourDialogFunction hook) {
    ColourDialogFunction before = std::move(ColourHook());
    ColourHook() = std::move(hook);
    return before;
}
