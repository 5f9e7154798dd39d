// SettingsPage: the generated parameter page inside a page window. Shown again for the same set
// and generation it only refreshes its controls; for another generation it is built anew.
#pragma once

#include "window/dialoggenerator.h"
#include "window/dialoginfo.h"

#include <functional>
#include <memory>

class FilterParams;
class wxPanel;
class wxWindow;

class SettingsPage {
public:
    // The main window hands in its DialogInfo kind, which turns changes into preview restarts.
    using DialogInfoFactory = std::function<std::unique_ptr<DialogInfo>()>;

    SettingsPage(wxWindow* page, DialogGenerator& generator, DialogInfoFactory makeInfo);
    ~SettingsPage();
    SettingsPage(const SettingsPage&) = delete;
    SettingsPage& operator=(const SettingsPage&) = delete;

    // set may be null: the page is left empty. Answers true when the page was built anew.
    bool Show(FilterParams* set, unsigned long long generation);

    // Null while the page is empty.
    wxPanel* GetPanel() const { return panel_; }
    DialogInfo* GetDialogInfo() const { return info_.get(); }

private:
    void Clear();

    wxWindow* page_;
    DialogGenerator& generator_;
    DialogInfoFactory makeInfo_;
    wxPanel* panel_ = nullptr;
    std::unique_ptr<DialogInfo> info_;
    FilterParams* shownSet_ = nullptr;
    unsigned long long shownGeneration_ = 0;
};
