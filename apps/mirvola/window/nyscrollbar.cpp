#include "window/nyscrollbar.h"

nyScrollBar::nyScrollBar(wxWindow* parent, long style)
    : wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxSize(18, 18), style, wxDefaultValidator,
                  "scrollBar") {
    // Swallowed: the focus notification is neither handled nor passed on.
    Bind(wxEVT_SET_FOCUS, [](wxFocusEvent&) {});
}
