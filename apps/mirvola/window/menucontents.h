// The items of the program's menus, filled into the menu registry once at start-up, after the
// language has been chosen; the main frame takes the menus by name for its menu bar.
#pragma once

#include <wx/string.h>

#include <vector>

class MenuRegistry;

// How many example images the Examples menu can hold (the ids of "examples" form a run this long).
inline constexpr int kMaxExampleImages = 50;

// The paths of the "*.jpg" files of the folder, sorted by name so that every start lists them the
// same way, at most kMaxExampleImages; empty when the folder is missing.
std::vector<wxString> CollectExampleImages(const wxString& folder);

// Fills "file_menu", "examples_menu" (one entry per example path, in order), "edit_menu",
// "view_menu" and "help_menu". Texts go through the translation; accelerators are added after it,
// so they are the same in every language.
void BuildMenus(MenuRegistry& menus, const std::vector<wxString>& examples);
