// The layer shared by the maker's image programs: open requests, keyboard mnemonics, tablet pressure,
// the View > Toolbar item and codec registration.
#pragma once

#include "shell/omapp.h"

#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

class wxMenu;
class wxWindow;

class nyImageApp : public omApp {
public:
    // Opens the named file; the flag is the requester's.
    virtual void OpenFile(const wxString& name, bool flag) = 0;
    // Shows the main frame's toolbar with pictures of the size, or hides it for 0.
    virtual void ShowToolbar(int bitmapSize);

    static wxString GetReservedMnemonics();
    // The buttons, check boxes and static boxes below window that take mnemonics, in order.
    static void CollectMnemonicWindows(wxWindow* window, std::vector<wxWindow*>& windows);
    // Gives every collected label a free mnemonic; answers the reserved and the given letters.
    static wxString AssignMnemonics(wxWindow* window, const wxString& reserved);

    // Appends the checked-or-not "Toolbar" item to menu and answers the toolbar's picture size.
    static int AppendViewToolbarItem(nyImageApp& app, wxMenu* menu);
    // Opens the file once the current event is done.
    static void PostOpenFile(nyImageApp& app, const wxString& name, bool flag);
    // The toolkit's image handlers, then the program's codecs in their fixed order.
    static void RegisterCodecs();
    // Would enable the print command of a menu bar or toolbar registered here; none is.
    void EnablePrint(bool enable);

    // Normalised tablet pressure, 0..1, and the raw maximum it is scaled by.
    double pressure = 1.0;
    double maxPressure = 1e-10;
    wxPoint tabletPosition{-1, -1};
    std::uint32_t mouseEventsSinceTablet = 1000000;

private:
    void OnOpenFileEvent(wxCommandEvent& event);
};

// Stores a tablet point's pressure: scaled by the strongest seen so far, the lowest tenth giving 0.
void UpdateTabletPressure(nyImageApp& app, double raw, int a, int b);

// Receives the Toolbar item's command; one object for the process.
class ViewToolBarMenu : public wxEvtHandler {
public:
    void OnMenuItem(wxCommandEvent& event);
};
