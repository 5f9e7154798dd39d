// The program's two file dialogs: "Open Image" over every readable format and "Save As" over the
// writable ones. Both start in the folder where the user last chose a file, and both go through the
// file-dialog hook of dialogs.h.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

class wxWindow;

// Asks for an image to open; on OK the path goes to result and its folder becomes the last folder.
// A null parent stands for the application's top window. Cancel answers false and changes nothing.
bool ShowOpenDialog(wxWindow* parent, wxFileName* result);

// In: the document's file name (may be empty) and a proposed extension (may be empty). Out, when
// true: the chosen file name, and the extension of the chosen format, which the name also takes
// when the user typed none. A proposal that no writable format lists counts as none, so the
// suggested name always matches a format the program writes.
bool ShowSaveDialog(wxWindow* parent, wxFileName* name, wxString* extension);

// The last folder becomes the file name's folder, with its volume.
void SetLastFolder(const wxFileName& name);
// Empty before any file was chosen: the toolkit's default folder is used then.
wxString GetLastFolder();
// Back to the state of a fresh start.
void ForgetLastFolder();
