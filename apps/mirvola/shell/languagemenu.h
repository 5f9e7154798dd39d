// The "Languages" submenu. A choice is stored for the next start; the running program keeps its
// language, and speaks the chosen one only for the confirmation box.
#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <functional>

class wxMenu;

// Receives the submenu's item commands; one object for the process.
class LanguageMenu : public wxEvtHandler {
public:
    void OnMenuItem(wxCommandEvent& event);
};

// Inserts the submenu at the top of menu, under firstId, with one radio item per language (the ids
// following firstId, or ids the toolkit chooses for -1); a positive limit caps their number. Does
// nothing when the submenu exists already.
void AppendLanguageMenu(wxMenu* menu, int firstId, int limit);
// Asks the user to confirm the language of code and stores it. True when it is stored (or already the
// current language), false when the user declines, which puts the radio mark back.
bool OnLanguageMenu(const wxString& code);
// Checks the item of the index; -1 stands for the current language.
void CheckLanguageMenuItem(int index);
// Drops the submenu (its frame deletes it) and the choice made in this run.
void ForgetLanguageMenu();

// Whether the texts of a language can be shown; the character check of the translation lookup by
// default. Replaceable (null restores it) for a display that shows less, and for tests.
using LanguageDisplayCheck = std::function<bool(int index)>;
LanguageDisplayCheck SetLanguageDisplayCheck(LanguageDisplayCheck check);
