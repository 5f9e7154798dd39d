// The base of the main window: it keeps its placement between runs, and the "Recent Images"
// submenu of the File menu with the last nine opened files.
#pragma once

#include <wx/frame.h>

#include <memory>

class wxFileHistory;
class wxMenu;
class wxMenuEvent;

class omImageFrame : public wxFrame {
public:
    omImageFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_FRAME_STYLE);
    // Stores the placement.
    ~omImageFrame() override;

    // Places the frame as stored, or maximises it when nothing usable is stored; then shows it when
    // asked.
    void RestoreWindowPlacement(bool show);
    // Stores where the frame is now, as the destructor does.
    void SaveWindowPlacement();
    // The title bar's document icon; this platform has none, so only the flag follows the path.
    void SetProxyIcon(const wxString& path);
    bool HasProxyIcon() const { return proxyIcon_; }

    // Inserts the "Recent Images" submenu after the second separator from the end of the menu (a
    // menu with fewer separators gets none) and fills it from the settings.
    void AttachRecentImages(wxMenu* fileMenu);
    // Puts the path first in the history and saves the history.
    void AddToRecentImages(const wxString& path);

    // Null before AttachRecentImages.
    wxFileHistory* RecentImages() const { return history_.get(); }
    wxMenu* RecentImagesMenu() const { return recentMenu_; }
    int ClearMenuId() const { return clearId_; }

private:
    void SaveRecentImages();
    void UpdateClearItem();
    void OnClearRecentImages(wxCommandEvent& event);
    void OnOpenRecentImage(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);

    bool proxyIcon_ = false;
    std::unique_ptr<wxFileHistory> history_;
    wxMenu* recentMenu_ = nullptr;
    int clearId_ = wxID_NONE;
};
