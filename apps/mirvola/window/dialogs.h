// The window's modal file and colour dialogs go through here, so that tests answer them instead of
// a person and never block on a modal dialog. Message boxes and questions go through the shell's
// ShowMessageBox, the browser through OpenUrlInBrowser.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <functional>
#include <optional>

class wxWindow;

struct FileDialogRequest {
    wxWindow* parent = nullptr;
    wxString message, defaultDir, defaultFile, wildcard;
    long style = 0;                   // the toolkit's wxFD_ flags
    int filterIndex = -1;             // the wildcard entry preselected; -1 leaves the toolkit's default
    int* chosenFilterIndex = nullptr; // when set, receives the entry chosen on OK
};

// The chosen path, or nothing when the dialog was cancelled.
using FileDialogFunction = std::function<std::optional<wxString>(const FileDialogRequest& request)>;
// The chosen colour, or nothing when the dialog was cancelled.
using ColourDialogFunction =
    std::function<std::optional<wxColour>(wxWindow* parent, const wxColour& initial)>;

std::optional<wxString> ShowFileDialog(const FileDialogRequest& request);
std::optional<wxColour> ShowColourDialog(wxWindow* parent, const wxColour& initial);

// Each installs its dialog (null puts the toolkit's back) and answers the one before.
FileDialogFunction SetFileDialogHook(FileDialogFunction hook);
ColourDialogFunction SetColourDialogHook(ColourDialogFunction hook);
