/*
 * Keeps at most one generated panel in the page's sizer, together with the DialogInfo that was
 * passed to the generator for it. Show either updates the existing controls or clears everything
 * and generates again, and it remembers the set and generation to decide this the next time.
 */
#include "window/settingspage.h"

#include <wx/panel.h>
#include <wx/sizer.h>

SettingsPage::SettingsPage(wxWindow* page, DialogGenerator& generator, DialogInfoFactory makeInfo)
    : page_(page), generator_(generator), makeInfo_(std::move(makeInfo)) {
    // An empty factory is replaced here, so Show can call makeInfo_ without a check.
    if (!makeInfo_) makeInfo_ = [] { return std::make_unique<DialogInfo>(); };
    page_->SetSizer(new wxBoxSizer(wxVERTICAL), true);
}

SettingsPage::~SettingsPage() {
    // The controls must go before the list that points at them is freed.
    Clear();
}

void SettingsPage::Clear() {
    if (panel_) {
        page_->GetSizer()->Detach(panel_);
        panel_->Destroy();
        panel_ = nullptr;
    }
    info_.reset();
    shownSet_ = nullptr;
    shownGeneration_ = 0;
}

// A null set never matches the shown one: the old panel is cleared, nothing replaces it, and the
// answer is still true.
bool SettingsPage::Show(FilterParams* set, unsigned long long generation) {
    if (set && panel_ && set == shownSet_ && generation == shownGeneration_) {
        info_->UpdateAll(*set);
        return false;
    }
    Clear();
    if (set) {
        info_ = makeInfo_();
        panel_ = new wxPanel(page_, wxID_ANY);
        auto* top = new wxBoxSizer(wxVERTICAL);
        panel_->SetSizer(top);
        // A margin on both sides, as the other pages of the panel have.
        top->Add(generator_.Generate(*info_, panel_, *set), 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
        page_->GetSizer()->Add(panel_, 1, wxEXPAND);
        panel_->Layout();
        page_->SetMinSize(page_->GetSizer()->GetMinSize());
        shownSet_ = set;
        shownGeneration_ = generation;
    }
    page_->Layout();
    return true;
}
