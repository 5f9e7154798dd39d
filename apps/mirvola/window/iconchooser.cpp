/*
 * Shows a button's icons as one column in a popup and passes the choice back to the button. The
 * column is measured once, at construction, and the placing, the hit test and the painting all add
 * up the same icon heights from the top, so they agree on where an icon lies. Mouse motion moves
 * the hovered index and repaints; a press or release inside selects on the button.
 */
#include "window/iconchooser.h"

#include "window/iconlistctrl.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace {

// As wide as the widest icon and as high as all together: icons of 22x22 and 30x16 give 30x38.
wxSize ColumnSize(const IconListCtrl* button) {
    wxSize size(0, 0);
    for (int i = 0; i < button->GetIconCount(); ++i) {
        size.x = std::max(size.x, button->GetIcon(i).GetWidth());
        size.y += button->GetIcon(i).GetHeight();
    }
    return size;
}

} // namespace

IconChooser::IconChooser(IconListCtrl* button)
    : omPopupWindowBase(button, ColumnSize(button), wxBORDER_RAISED), button_(button) {
    const wxSize size = ColumnSize(button);
    width_ = size.x;
    height_ = size.y;
    start_ = hovered_ = button->GetSelectedIcon();
    // OnPaint covers the whole column from its own bitmap, so the system need not erase the
    // background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &IconChooser::OnPaint, this);
}

// Moves up by the heights above the chosen icon, then centres the difference in size. With icons
// 20 high, the third chosen and a button 24 high, the top is 40 - 2 = 38 above the button's.
wxPoint IconChooser::PlaceOverButton() const {
    const wxPoint origin = button_->ClientToScreen(wxPoint(0, 0));
    const wxSize button = button_->GetClientSize();
    int before = 0;
    for (int i = 0; i < start_; ++i) before += button_->GetIcon(i).GetHeight();
    const int ih = button_->GetIcon(start_).GetHeight();
    return wxPoint(origin.x - (width_ - button.x) / 2, origin.y - before - (ih - button.y) / 2);
}

// With two icons 20 high, y 19 gives 0 and y 20 gives 1. Below the last icon the answer is the
// icon chosen at opening.
int IconChooser::IconAt(int y) const {
    int sum = 0;
    for (int i = 0; i < button_->GetIconCount(); ++i) {
        sum += button_->GetIcon(i).GetHeight();
        if (sum > y) return i;
    }
    return start_;
}

void IconChooser::HandleMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION) {
        const int before = hovered_;
        hovered_ = IsInside(event) ? IconAt(event.GetY()) : start_;
        if (hovered_ != before) Refresh();
    } else if ((type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP) && IsInside(event)) {
        // The press or release may come without a motion before it.
        hovered_ = IconAt(event.GetY());
        // Selected before OnSelect is called, so an override already finds the new index in
        // GetSelectedIcon.
        button_->SelectIcon(hovered_);
        button_->OnSelect(hovered_);
    }
}

void IconChooser::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!back_ || back_->GetWidth() != width_ || back_->GetHeight() != height_)
        back_ = std::make_unique<wxBitmap>(std::max(1, width_), std::max(1, height_));
    wxMemoryDC memory(*back_);
    memory.SetBackground(wxBrush(GetBackgroundColour()));
    memory.Clear();
    int y = 0;
    for (int i = 0; i < button_->GetIconCount(); ++i) {
        const wxBitmap& icon = button_->GetIcon(i);
        memory.DrawBitmap(icon, 0, y, true);
        if (i == hovered_) {
            memory.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 1));
            // A transparent brush leaves the icon visible inside the outline.
            memory.SetBrush(*wxTRANSPARENT_BRUSH);
            memory.DrawRectangle(0, y, icon.GetWidth(), icon.GetHeight());
        }
        y += icon.GetHeight();
    }
    // The bitmap must be released from the memory DC before it is drawn to the window.
    memory.SelectObject(wxNullBitmap);
    dc.DrawBitmap(*back_, 0, 0);
}
