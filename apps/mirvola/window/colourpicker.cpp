/*
 * Paints the whole control in one stored colour and replaces that colour through a dialog on a
 * left press. SetColour does not call OnColourChanged, so derived classes hear of the user's
 * choices and not of colours set by code.
 */
#include "window/colourpicker.h"

#include "window/dialogs.h"

#include <wx/dcclient.h>

ColourPicker::ColourPicker(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_SUNKEN, wxDefaultValidator, "control") {
    // Needed for painting entirely in OnPaint; with the empty erase handler below it avoids
    // flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ColourPicker::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ColourPicker::OnLeftDown, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

void ColourPicker::SetColour(const wxColour& colour) {
    colour_ = colour;
    Refresh();
}

void ColourPicker::OnColourChanged() {}

void ColourPicker::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!colour_.IsOk()) return;
    dc.SetBackground(wxBrush(colour_));
    dc.Clear();
}

void ColourPicker::OnLeftDown(wxMouseEvent&) {
    const std::optional<wxColour> chosen = ShowColourDialog(this, colour_);
    // A dialog closed without a choice leaves the colour as it was and notifies nobody.
    if (!chosen) return;
    colour_ = *chosen;
    // The new colour is stored before this call, so an override can read it with GetColour.
    OnColourChanged();
    Refresh();
}
