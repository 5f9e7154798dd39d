#include "window/iconlistctrl.h"

#include "window/iconchooser.h"

namespace {

wxBitmap Placeholder() {
    wxBitmap bitmap(22, 22);
    return bitmap;
}

} // namespace

IconListCtrl::IconListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxBitmapButton(parent, id, Placeholder(), pos, size, wxBU_AUTODRAW, wxDefaultValidator, "button") {
    Bind(wxEVT_LEFT_DOWN, &IconListCtrl::OnLeftDown, this);
    // The second press of a double click opens the chooser like the first.
    Bind(wxEVT_LEFT_DCLICK, &IconListCtrl::OnLeftDown, this);
    Bind(wxEVT_BUTTON, &IconListCtrl::OnClick, this);
}

// An open chooser has its handlers on this button: it must go first.
IconListCtrl::~IconListCtrl() {
    if (auto* chooser = dynamic_cast<IconChooser*>(chooser_.get())) chooser->Dismiss();
}

int IconListCtrl::AddIcon(wxBitmap* bitmap) {
    largestWidth_ = std::max(largestWidth_, bitmap->GetWidth());
    largestHeight_ = std::max(largestHeight_, bitmap->GetHeight());
    SetClientSize(largestWidth_, largestHeight_);
    icons_.emplace_back(bitmap);
    return int(icons_.size()) - 1;
}

void IconListCtrl::SelectIcon(int index) {
    selected_ = index;
    const wxBitmap& icon = *icons_[size_t(index)];
    SetBitmapLabel(icon);
    SetBitmapPressed(icon);
    SetBitmapFocus(icon);
    SetBitmapDisabled(icon);
}

wxWindow* IconListCtrl::GetChooser() const {
    return chooser_.get();
}

void IconListCtrl::ShowChooser(const wxPoint& pointer) {
    if (icons_.empty() || chooser_) return;
    auto* chooser = new IconChooser(this);
    chooser_ = chooser;
    chooser->Popup(chooser->PlaceOverButton(), pointer);
}

void IconListCtrl::OnSelect(int) {}

// The press is not passed on: the chooser takes the mouse, and the button must not see a click on
// release and open it a second time.
void IconListCtrl::OnLeftDown(wxMouseEvent& event) {
    ShowChooser(event.GetPosition());
}

void IconListCtrl::OnClick(wxCommandEvent&) {
    ShowChooser(wxPoint(0, 0));
}
