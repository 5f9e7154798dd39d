/*
 * Finds the pictures for the Examples menu and describes the program's menus to the registry by
 * name. The ids are the link to the main frame, which binds its handlers to the same id names, so
 * a name changed here must be changed there too. BuildMenus appends to whatever the registry
 * holds, so a second call would double the items.
 */
#include "window/menucontents.h"

#include "common/translation.h"
#include "shell/omapp.h"
#include "window/menuregistry.h"
#include "window/windowids.h"

#include <wx/defs.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>

namespace {

wxString T(const char* text) {
    return wxString::FromUTF8(Translate(text));
}

int Id(const char* name) {
    return WindowIdRegistry::GetId(name);
}

} // namespace

std::vector<wxString> CollectExampleImages(const wxString& folder) {
    std::vector<wxString> paths;
    // Tested first because wxDir logs an error when it is made to open a missing folder.
    if (folder.empty() || !wxDir::Exists(folder)) return paths;
    wxDir dir(folder);
    if (!dir.IsOpened()) return paths;
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.jpg", wxDIR_FILES); more; more = dir.GetNext(&name))
        paths.push_back(wxFileName(folder, name).GetFullPath());
    // Sorted before the cut: of 60 files the first 50 by name stay, not the first 50 the file
    // system listed.
    std::sort(paths.begin(), paths.end());
    if (paths.size() > static_cast<size_t>(kMaxExampleImages)) paths.resize(kMaxExampleImages);
    return paths;
}

void BuildMenus(MenuRegistry& menus, const std::vector<wxString>& examples) {
    menus.AddItem("file_menu", wxID_OPEN, T("Open...") + "\tCtrl+O", T("Opens an existing image"));
    menus.AddSeparator("file_menu");
    menus.AddItem("file_menu", wxID_SAVE, T("Save As...") + "\tCtrl+S", T("Saves the file with a new name"));
    menus.AddSeparator("file_menu");
    // The submenu is given by name and looked up when the menus are built, so its entries can
    // follow later.
    menus.AddSubMenu("file_menu", Id("dummy"), T("Examples"), T("Examples"), "examples_menu");
    menus.AddSeparator("file_menu");
    menus.AddItem("file_menu", wxID_EXIT, T("Exit"), T("Quits the application; prompts to save documents"));

    const int firstExample = WindowIdRegistry::GetId("examples", kMaxExampleImages);
    const size_t count = std::min(examples.size(), static_cast<size_t>(kMaxExampleImages));
    // An entry shows the file name without folder and extension, "lake.jpg" as "lake"; its offset
    // from firstExample is the index its handler posts.
    for (size_t i = 0; i < count; ++i)
        menus.AddItem("examples_menu", firstExample + static_cast<int>(i), wxFileName(examples[i]).GetName(),
                      wxString());

    menus.AddItem("edit_menu", Id("undo"), T("Undo") + "\tCtrl+Z", T("Undoes the last brush stroke"));
    menus.AddItem("edit_menu", Id("redo"), T("Redo") + "\tCtrl+Y", T("Redoes the last brush stroke"));
    menus.AddItem("edit_menu", Id("clearcanvas"), T("Clear canvas"), T("Clears the canvas"));

    menus.AddItem("view_menu", Id("hidesidebar"), T("Hide Tool Panel"), wxString(), MenuItemDesc::Check);
    menus.AddSeparator("view_menu");

    menus.AddItem("help_menu", wxID_HELP, omApp::GetHelpMenuLabel(), T("Displays the help file"));
    menus.AddSeparator("help_menu");
    menus.AddItem("help_menu", Id("check_for_update"), T("Check for Updates"),
                  T("Checks if a newer version of the application exists"));
    menus.AddSeparator("help_menu");
    menus.AddItem("help_menu", Id("support"), T("Support..."), T("Displays support information"));
    menus.AddSeparator("help_menu");
    menus.AddItem("help_menu", wxID_ABOUT, T("About"), T("Displays the program information and copyright"));
}
