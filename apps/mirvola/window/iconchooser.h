// The popup column of an IconListCtrl's icons, opened so that the chosen icon lies over the button;
// the icon under the pointer is outlined and a press or a drag's release on it chooses it.
#pragma once

#include "window/popupwindowbase.h"

#include <wx/bitmap.h>

#include <memory>

class IconListCtrl;

class IconChooser : public omPopupWindowBase {
public:
    explicit IconChooser(IconListCtrl* button);

    // The top-left screen position that puts the button's chosen icon over the button.
    wxPoint PlaceOverButton() const;
    int GetHovered() const { return hovered_; }
    wxSize GetColumnSize() const { return wxSize(width_, height_); }

protected:
    void HandleMouse(wxMouseEvent& event) override;

private:
    void OnPaint(wxPaintEvent& event);
    int IconAt(int y) const;

    IconListCtrl* button_;
    int width_ = 0, height_ = 0;
    int start_ = 0, hovered_ = 0;
    std::unique_ptr<wxBitmap> back_;
};
