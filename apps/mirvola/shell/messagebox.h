// Every message box of the shell goes through here, so that tests answer it instead of a person and
// never block on a modal dialog.
#pragma once

#include <wx/string.h>

#include <functional>

// Answers wxOK, wxYES, wxNO or wxCANCEL as the toolkit's message box does.
using MessageBoxFunction = std::function<int(const wxString& message, const wxString& caption, long style)>;

// A centred box without parent; style takes the toolkit's button and icon flags.
int ShowMessageBox(const wxString& message, const wxString& caption, long style);
// Installs the box (null puts the toolkit's back) and answers the one before.
MessageBoxFunction SetMessageBoxHook(MessageBoxFunction hook);
