// A scroll bar that never takes the keyboard focus, so that keys keep going to the canvas.
#pragma once

#include <wx/scrolbar.h>

class nyScrollBar : public wxScrollBar {
public:
    // style: wxSB_HORIZONTAL or wxSB_VERTICAL
    nyScrollBar(wxWindow* parent, long style);
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
};
