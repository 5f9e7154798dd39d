/*
 * Carries two things from one run to the next through the product settings: the frame's placement
 * and the list of recent images. The placement is written as text on destruction and read back by
 * RestoreWindowPlacement. The list exists only after AttachRecentImages has found its place in the
 * menu; from then on each change to it rewrites the stored group and updates the state of the
 * clear item.
 */
#include "window/imageframe.h"

#include "common/translation.h"
#include "shell/nyimageapp.h"
#include "shell/settingskeys.h"
#include "window/windowids.h"
#include "window/windowplacement.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/menu.h>

namespace {

// Bounds both the history and its menu ids, wxID_FILE to wxID_FILE + 8, so that an id minus
// wxID_FILE is the index in the history.
constexpr int kRecentImages = 9;

wxRect ClientDisplayArea() {
    return wxGetClientDisplayRect();
}

bool OnAnyDisplay(const wxPoint& point) {
    return wxDisplay::GetFromPoint(point) != wxNOT_FOUND;
}

wxString Utf8(const char* text) {
    return wxString::FromUTF8(text);
}

} // namespace

omImageFrame::omImageFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, "frame") {}

omImageFrame::~omImageFrame() {
    // The history was saved at every change; leaving does not save it again.
    if (history_ && recentMenu_) history_->RemoveMenu(recentMenu_);
    // SaveWindowPlacement still works here because the wxFrame part is destroyed only after this
    // body.
    history_.reset();
    SaveWindowPlacement();
}

void omImageFrame::SaveWindowPlacement() {
    omApp::WriteProductString(SettingsKey::MainWindowSettings,
                              PlacementText(GetRect(), ClientDisplayArea(), IsMaximized()));
}

void omImageFrame::RestoreWindowPlacement(bool show) {
    wxString text;
    std::optional<wxString> stored;
    // stored stays without a value when the setting is absent, which DecidePlacement can tell from
    // an empty text.
    if (omApp::ReadProductString(SettingsKey::MainWindowSettings, &text, wxString())) stored = text;
    const PlacementDecision decision = DecidePlacement(stored, ClientDisplayArea(), OnAnyDisplay);
    if (decision.rect) {
        Move(decision.rect->GetPosition());
        SetSize(decision.rect->GetSize());
    }
    // Comes after the move and resize, so that the frame has a normal rectangle to return to.
    if (decision.maximize) Maximize();
    if (show) Show();
}

void omImageFrame::SetProxyIcon(const wxString& path) {
    proxyIcon_ = !path.empty() && wxFileName::FileExists(path);
}

void omImageFrame::AttachRecentImages(wxMenu* fileMenu) {
    if (!fileMenu || history_) return;
    // Right after the second separator met from the end.
    int separators = 0;
    int insertAt = -1;
    const wxMenuItemList& items = fileMenu->GetMenuItems();
    int index = int(items.GetCount());
    // In a menu New, Open, separator, Save, separator, Exit the walk meets separators at 4 and 2,
    // so the submenu goes in at 3, before Save.
    for (auto node = items.GetLast(); node; node = node->GetPrevious()) {
        --index;
        if (node->GetData()->IsSeparator() && ++separators == 2) {
            insertAt = index + 1;
            break;
        }
    }
    // Leaves before any member is set: history_ stays null and AddToRecentImages does nothing.
    if (insertAt < 0) return;

    recentMenu_ = new wxMenu;
    // The File menu owns the submenu from here on; recentMenu_ only points to it.
    fileMenu->Insert(size_t(insertAt), WindowIdRegistry::GetId("recent_images"),
                     Utf8(Translate("Recent Images")), recentMenu_);
    history_ = std::make_unique<wxFileHistory>(kRecentImages, wxID_FILE);
    if (std::unique_ptr<wxFileConfig> config{omApp::CreateProductConfig()}) {
        config->SetPath(SettingsKey::RecentImages);
        history_->Load(*config);
    }
    clearId_ = WindowIdRegistry::GetId("dummy");
    recentMenu_->Append(clearId_, Utf8(Translate("Clear Menu")));
    history_->UseMenu(recentMenu_);
    history_->AddFilesToMenu(recentMenu_);
    UpdateClearItem();

    Bind(wxEVT_MENU, &omImageFrame::OnClearRecentImages, this, clearId_);
    Bind(wxEVT_MENU, &omImageFrame::OnOpenRecentImage, this, wxID_FILE, wxID_FILE + kRecentImages - 1);
    Bind(wxEVT_MENU_OPEN, &omImageFrame::OnMenuOpen, this);
}

void omImageFrame::AddToRecentImages(const wxString& path) {
    if (!history_) return;
    history_->AddFileToHistory(path);
    SaveRecentImages();
    UpdateClearItem();
}

// Needs history_, which AddToRecentImages checks and the clear handler has because it is bound
// after the history is made. Deleting the group first matters for an emptied history: nothing is
// saved then, and the old entries would come back at the next start.
void omImageFrame::SaveRecentImages() {
    std::unique_ptr<wxFileConfig> config{omApp::CreateProductConfig()};
    if (!config) return;
    if (config->HasGroup(SettingsKey::RecentImages)) config->DeleteGroup(SettingsKey::RecentImages);
    if (history_->GetCount() > 0) {
        config->SetPath(SettingsKey::RecentImages);
        history_->Save(*config);
    }
}

void omImageFrame::UpdateClearItem() {
    if (recentMenu_ && history_) recentMenu_->Enable(clearId_, history_->GetCount() > 0);
}

void omImageFrame::OnClearRecentImages(wxCommandEvent&) {
    // Removes index 0 each time, because the remaining files move up.
    for (size_t n = history_->GetCount(); n > 0; --n) history_->RemoveFileFromHistory(0);
    SaveRecentImages();
    UpdateClearItem();
}

void omImageFrame::OnOpenRecentImage(wxCommandEvent& event) {
    const int k = event.GetId() - wxID_FILE;
    // The bound id range covers all nine places: with three files stored, 3 to 8 are turned away
    // here.
    if (k < 0 || size_t(k) >= history_->GetCount()) return;
    if (auto* app = dynamic_cast<nyImageApp*>(omApp::Current()))
        app->OpenFile(history_->GetHistoryFile(k), false);
}

void omImageFrame::OnMenuOpen(wxMenuEvent& event) {
    UpdateClearItem();
    event.Skip();
}
