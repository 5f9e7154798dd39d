// The search for the help pages: a folder "Help" in one of a few base folders, per language first.
#pragma once

#include <wx/string.h>

#include <vector>

// The current language's code in lower case, cut to two letters; empty for a shorter code.
wxString HelpLanguageKey(const wxString& languageCode);
// In each base folder in turn (empty ones skipped), the first existing of Help/K/index.html,
// Help/modules/index_K.html, Help/content/index_K.html (with a language key K) and Help/index.html;
// empty when none exists.
wxString FindHelpFileIn(const std::vector<wxString>& baseFolders, const wxString& languageKey);
