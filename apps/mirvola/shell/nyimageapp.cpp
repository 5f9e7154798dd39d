/*
 * Connects the image programs' shared window features to the toolkit and the settings store.
 * Mnemonics are given by collecting the windows, working on a list of their labels and writing the
 * labels back. The toolbar item reads its stored mode when the menu is built, and its handler
 * stores the new state before telling the application. Open requests travel through the event
 * queue, each under an id of its own.
 */
#include "shell/nyimageapp.h"

#include "common/translation.h"
#include "imagecodec/codecregistry.h"
#include "shell/mnemonics.h"
#include "shell/settingskeys.h"
#include "shell/toolbarmode.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/window.h>

#include <memory>

namespace {

// Created on first use and never deleted: the toolkit may still hold its binding at exit.
ViewToolBarMenu& ToolbarHandler() {
    static ViewToolBarMenu* handler = new ViewToolBarMenu;
    return *handler;
}

bool TakesMnemonic(wxWindow* window) {
    return dynamic_cast<wxButton*>(window) || dynamic_cast<wxCheckBox*>(window) ||
           dynamic_cast<wxStaticBox*>(window);
}

} // namespace

void nyImageApp::ShowToolbar(int) {}

wxString nyImageApp::GetReservedMnemonics() {
    return {};
}

void nyImageApp::CollectMnemonicWindows(wxWindow* window, std::vector<wxWindow*>& windows) {
    if (!window) return;
    for (wxWindow* child : window->GetChildren()) {
        // Descendants are collected before the child itself, so the buttons inside a panel precede
        // whatever follows the panel.
        CollectMnemonicWindows(child, windows);
        if (child->GetId() == wxID_OK || child->GetId() == wxID_CANCEL || !TakesMnemonic(child)) continue;
        // Of adjacent static boxes only the last is kept.
        if (dynamic_cast<wxStaticBox*>(child) && !windows.empty() &&
            dynamic_cast<wxStaticBox*>(windows.back()))
            windows.back() = child;
        else
            windows.push_back(child);
    }
}

wxString nyImageApp::AssignMnemonics(wxWindow* window, const wxString& reserved) {
    std::vector<wxWindow*> windows;
    CollectMnemonicWindows(window, windows);
    std::vector<wxString> labels;
    for (wxWindow* w : windows) labels.push_back(w->GetLabel());
    const wxString used = reserved + AssignMnemonicLetters(labels, reserved);
    // Labels and windows are parallel lists: entry i of one belongs to entry i of the other, so
    // neither may be reordered in between.
    for (size_t i = 0; i < windows.size(); ++i) windows[i]->SetLabel(labels[i]);
    return used;
}

int nyImageApp::AppendViewToolbarItem(nyImageApp& app, wxMenu* menu) {
    int stored = 1;
    if (std::unique_ptr<wxFileConfig> config{omApp::CreateProductConfig()}) {
        wxString text;
        long value = 0;
        // A missing key keeps the 1 set above, while a stored text that is no number counts as 0.
        if (config->Read(SettingsKey::ViewToolbar, &text)) stored = text.ToLong(&value) ? int(value) : 0;
    }
    const int mode = ToolbarModeFromSetting(stored);
    const int id = wxWindow::NewControlId();
    wxMenuItem* item = menu->AppendCheckItem(id, wxString::FromUTF8(Translate("Toolbar")));
    item->Check(mode != 0);
    app.Bind(wxEVT_MENU, &ViewToolBarMenu::OnMenuItem, &ToolbarHandler(), id);
    return ToolbarBitmapSizes[mode];
}

void ViewToolBarMenu::OnMenuItem(wxCommandEvent& event) {
    const bool shown = event.IsChecked();
    if (std::unique_ptr<wxFileConfig> config{omApp::CreateProductConfig()})
        config->Write(SettingsKey::ViewToolbar, static_cast<long>(ToolbarSettingFor(shown)));
    if (auto* app = dynamic_cast<nyImageApp*>(omApp::Current()))
        app->ShowToolbar(shown ? ToolbarBitmapSizes[3] : 0);
}

void nyImageApp::PostOpenFile(nyImageApp& app, const wxString& name, bool flag) {
    // A fresh id for each request lets several wait in the queue at once, each with its own
    // binding.
    const int id = wxWindow::NewControlId();
    app.Bind(wxEVT_MENU, &nyImageApp::OnOpenFileEvent, &app, id);
    auto* event = new wxCommandEvent(wxEVT_MENU, id);
    event->SetString(name);
    event->SetInt(flag ? 1 : 0);
    // The queue takes ownership of the event and deletes it after delivery, so it must come from
    // new and not be touched afterwards.
    app.QueueEvent(event);
}

void nyImageApp::OnOpenFileEvent(wxCommandEvent& event) {
    // One request, one binding: the id is given back once its event has arrived.
    Unbind(wxEVT_MENU, &nyImageApp::OnOpenFileEvent, this, event.GetId());
    wxWindow::UnreserveControlId(event.GetId());
    OpenFile(event.GetString(), event.GetInt() != 0);
}

void nyImageApp::RegisterCodecs() {
    wxInitAllImageHandlers();
    RegisterAllCodecs();
}

void nyImageApp::EnablePrint(bool) {}

void UpdateTabletPressure(nyImageApp& app, double raw, int a, int b) {
    app.tabletPosition = wxPoint(a, b);
    if (raw < 0) raw = 0;
    if (raw > app.maxPressure) app.maxPressure = raw;
    // Until a raw value above 1e-10 has arrived the raw value is used undivided; it is then so
    // small that the result is 0.
    const double n = app.maxPressure > 1e-10 ? raw / app.maxPressure : raw;
    // The range 0.1 to 1 is stretched over 0 to 1: with a maximum of 200, a raw 110 gives 0.55 and
    // then 0.45 / 0.9 = 0.5, while a raw 10 gives 0.05 and so 0.
    app.pressure = n < 0.1 ? 0.0 : (n - 0.1) * 1.0 / 0.9;
    app.mouseEventsSinceTablet = 0;
}
